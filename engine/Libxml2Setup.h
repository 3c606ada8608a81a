// libxml2's process-wide set-up, done once before any document object works.
#pragma once

// Initialises libxml2's parser and its schema type tables the first time it
// is called; later calls, from any thread, return at once. libxml2 sets some
// of its tables up lazily and without a lock, which is unsafe once objects
// on several threads reach them for the first time together.
void PrepareLibxml2();
