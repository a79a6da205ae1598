#pragma once
// Test binaries that link this recorder are linked with --wrap=FT_New_Memory_Face: every face
// the code linked into them (the UI library's font builder included) asks FreeType to open from
// memory in this process is recorded with its bytes, then opened as asked. A face opened in a
// child process is recorded there, out of the test's sight: what the test sees is exactly
// what FreeType read in its own process.
#include <string>
#include <vector>

// The bytes of each face opened in this process since the last call, in order.
std::vector<std::string> takeOpenedFaces();
