#pragma once
// Whether a file's bytes hold the whole of a Windows program or of an installer package: the
// headers the system reads before it runs or installs one, and every part they name, lie inside
// the file. Bytes after the last part (the archive an installer carries, appended data) are allowed.
#include <QtGlobal>

namespace vexo {

// What the first bytes of a file claim, and whether the rest bears the claim out.
enum class Structure { None, Sound, Broken };

struct ProgramStructure
{
    Structure structure = Structure::None; // None: no "MZ" header at all
    bool library = false;                  // a DLL, not a program one can run
};

// A Windows program: an "MZ" header pointing at a "PE" header inside the file, its optional header
// and section table inside the file, and each section's data (PointerToRawData + SizeOfRawData)
// inside the file. `fd` is read from its start, its offset left alone.
ProgramStructure windowsProgramStructure(int fd, qint64 size);

// A compound file (the form of an installer package): its signature, a sector size of 512 or 4096
// bytes, and every sector its header and allocation table name (the allocation table's own, the
// directory's, the small-stream table's, every one in use) inside the file.
Structure compoundFileStructure(int fd, qint64 size);

} // namespace vexo
