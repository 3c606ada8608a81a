/*
 * Checks that the factory returns a non-null interface, then releases it.
 */
#include <gtest/gtest.h>
#include "OrnXml.h"
TEST(Smoke, Factory) { iCOrnXml *p = GetOrnXmlInterface(); ASSERT_NE(p, nullptr); p->Release(); }
