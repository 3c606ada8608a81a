// A local HTTP server on the loopback that answers every request with a
// secret and counts the connections made to it: a document that fetches
// anything from it shows the secret or raises the count.
#pragma once

#include <atomic>
#include <string>
#include <thread>

class SecretServer {
 public:
  explicit SecretServer(std::string strSecret);
  ~SecretServer();
  SecretServer(const SecretServer &) = delete;
  SecretServer &operator=(const SecretServer &) = delete;

  // The URL of a file on the server.
  std::string Url(const std::string &name) const;
  int Connections() const { return m_iConnections; }

 private:
  void Serve();

  std::string m_strSecret;
  int m_iSocket = -1;
  int m_iPort = 0;
  std::atomic<bool> m_bStop{false};
  std::atomic<int> m_iConnections{0};
  std::thread m_Thread;
};
