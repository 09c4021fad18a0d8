// Archive member lookup for the file layer. No archive slots are opened yet,
// so nothing is ever found here and the search path alone serves; the archive
// reader takes this function over.
#include "files/archive_lookup.h"

int FindArchiveMember(const char* name, ArchiveMember* member) { return 0; }
