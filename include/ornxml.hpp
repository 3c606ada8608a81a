/// @file ornxml.hpp
/// The modern C++ layer of OrnXml, all of it: RAII documents with UTF-8 or
/// UTF-16 text, XPath queries with namespaces, exceptions that say why, and
/// streaming without boilerplate. Everything is in namespace ornxml.
#pragma once

#include "ornxml_document.hpp"
#include "ornxml_element.hpp"
#include "ornxml_errors.hpp"
#include "ornxml_node.hpp"
#include "ornxml_optional.hpp"
#include "ornxml_options.hpp"
#include "ornxml_reader.hpp"
#include "ornxml_streaming.hpp"
#include "ornxml_text.hpp"
#include "ornxml_xpath.hpp"
