// Makes a read of memory that libxml2 has freed fault at once, where it would
// otherwise read stale bytes unnoticed: for a test's forked child only.
#pragma once

// From here on every libxml2 allocation of this process gets pages of its
// own, never reused and made unreadable when freed. Memory allocated before
// the call is freed as usual. The pages are never given back.
void GuardXmlMemory();
