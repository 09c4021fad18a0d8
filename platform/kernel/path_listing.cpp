// Folder listings keyed by folded Shift-JIS names. Reading and converting a
// large folder costs far more than one lookup, and the search path asks the
// same folders again and again (mostly for names that are not there), so a
// listing is kept while the folder's modification time stays the same. A
// listing is only kept when the folder had not changed for a few seconds
// before it was read: a change within the time stamps' granularity after the
// read could otherwise go unnoticed.
#include "platform/kernel/path_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "platform/kernel/sjis.h"

constexpr size_t MaxCachedFolders = 64;
constexpr time_t SettledSeconds = 3;

namespace {
struct FolderListing {
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified = {0, 0};
  std::unordered_map<std::string, std::string> byKey;  // folded CP932 name -> host name
};
}  // namespace

static std::mutex ListingLock;
static std::unordered_map<std::string, FolderListing> Listings;

// The name with every character folded, as the comparison sees it.
static std::string FoldKey(const char* s) {
  std::string key;
  for (int k; (k = SjisCharLen(s)) != 0; s += k) {
    unsigned c = (unsigned char)s[0];
    if (k == 2) c = (c << 8) | (unsigned char)s[1];
    c = SjisFoldChar(c);
    if (c > 0xFF) key += (char)(c >> 8);
    key += (char)(c & 0xFF);
  }
  return key;
}

static bool SameVersion(const FolderListing& l, const struct stat& st) {
  return l.device == st.st_dev && l.inode == st.st_ino && l.modified.tv_sec == st.st_mtim.tv_sec &&
         l.modified.tv_nsec == st.st_mtim.tv_nsec;
}

static int ReadListing(const std::string& dir, FolderListing* out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  std::string sjis;
  while (struct dirent* e = readdir(d)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    if (!Utf8ToSjis(e->d_name, &sjis)) continue;
    auto [it, added] = out->byKey.emplace(FoldKey(sjis.c_str()), e->d_name);
    if (!added && strcmp(e->d_name, it->second.c_str()) < 0) it->second = e->d_name;
  }
  closedir(d);
  return 1;
}

int FindFolderEntry(const std::string& dir, const std::string& name, std::string* hostName) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  std::string key = FoldKey(name.c_str());
  {
    std::lock_guard<std::mutex> lock(ListingLock);
    auto it = Listings.find(dir);
    if (it != Listings.end() && SameVersion(it->second, st)) {
      auto hit = it->second.byKey.find(key);
      if (hit == it->second.byKey.end()) return 0;
      *hostName = hit->second;
      return 1;
    }
  }
  time_t started = time(nullptr);
  FolderListing listing;
  if (!ReadListing(dir, &listing)) return 0;
  auto hit = listing.byKey.find(key);
  int found = hit != listing.byKey.end();
  if (found) *hostName = hit->second;
  if (started - st.st_mtim.tv_sec >= SettledSeconds) {
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    listing.modified = st.st_mtim;
    std::lock_guard<std::mutex> lock(ListingLock);
    if (Listings.size() >= MaxCachedFolders) Listings.clear();
    Listings[dir] = std::move(listing);
  }
  return found;
}
