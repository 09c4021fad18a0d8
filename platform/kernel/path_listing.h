// Case-insensitive lookup of one name in a host folder, for the path
// resolution of path.cpp.
#pragma once
#include <string>

// The host name (UTF-8) of the entry of `dir` whose CP932 name equals `name`
// ignoring case; among several case variants the smallest host name, so the
// choice never depends on the folder's order. 1 found, 0 not.
int FindFolderEntry(const std::string& dir, const std::string& name, std::string* hostName);
