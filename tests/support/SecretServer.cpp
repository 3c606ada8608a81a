/*
 * Serves one fixed body over HTTP/1.0 on a loopback port that the system picks, and counts every
 * connection. A thread polls the listening socket, answers each connection with the whole response
 * and closes it. The destructor sets the stop flag, joins the thread and only then closes the
 * socket.
 */
#include "SecretServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SecretServer::SecretServer(std::string strSecret) : m_strSecret(std::move(strSecret)) {
  m_iSocket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in address is 0, so bind picks a free one, and getsockname writes it back into
  // address.
  socklen_t length = sizeof address;
  if (bind(m_iSocket, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
      listen(m_iSocket, 8) != 0 ||
      getsockname(m_iSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
    ADD_FAILURE() << "no local server";
  m_iPort = ntohs(address.sin_port);
  m_Thread = std::thread([this] { Serve(); });
}

SecretServer::~SecretServer() {
  m_bStop = true;
  m_Thread.join();
  close(m_iSocket);
}

std::string SecretServer::Url(const std::string &name) const {
  return "http://127.0.0.1:" + std::to_string(m_iPort) + "/" + name;
}

void SecretServer::Serve() {
  while (!m_bStop) {
    pollfd waiting{m_iSocket, POLLIN, 0};
    // The 20 ms timeout bounds how long the destructor's join waits for the loop to see m_bStop.
    if (poll(&waiting, 1, 20) <= 0) continue;
    const int iClient = accept(m_iSocket, nullptr, nullptr);
    if (iClient < 0) continue;
    ++m_iConnections;
    const std::string response = "HTTP/1.0 200 OK\r\nContent-Length: " +
                                 std::to_string(m_strSecret.size()) + "\r\n\r\n" + m_strSecret;
    if (write(iClient, response.data(), response.size()) < 0) ADD_FAILURE() << "write";
    close(iClient);
  }
}
