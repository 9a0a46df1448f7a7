#pragma once
// What a download holds, judged by its bytes as a whole, whatever the server called it. A setup
// named as a program (".exe") must be a whole Windows program, one named as an installer package
// (".msi") a whole package; anything else is refused with what it is. A setup of another name is
// taken as binary bytes: a page, any other text, nothing at all or a stream still compressed is
// never it.
#include <QString>

namespace vexo {

enum class DownloadContent {
    Setup, // what the setup's name asks for: taken
    Empty,
    WebPage,
    Xml,
    Text,
    Compressed,
    Image,
    WindowsProgram,   // a whole program where a package was asked for
    InstallerPackage, // a whole package where a program was asked for
    BrokenProgram,    // a program's header whose parts lie outside the file: cut or damaged
    BrokenPackage,    // the same of a package
    Other,            // anything else: `detail` has libmagic's description where it has one
};

struct ContentVerdict
{
    DownloadContent kind = DownloadContent::Setup;
    QString detail; // the compression's name ("gzip"), libmagic's description; empty otherwise
};

// What the setup's file name asks for: ".exe" a Windows program, ".msi" an installer package (in
// any case), any other name binary bytes.
enum class SetupForm { AnyBinary, WindowsProgram, InstallerPackage };
SetupForm setupFormOf(const QString &fileName);

// Reads the open file `fd` from its start (its offset is left alone), a piece at a time: what it
// costs in memory is a few pieces, whatever the file's size. A program or package is judged by its
// structure (setup_structure.h). Content types come from libmagic by the first megabyte; text is
// told by our own checks over every byte, in UTF-8, Windows-1254 or UTF-16 with or without its mark,
// after any amount of blanks or comments, and, where libmagic takes the first megabyte for text of
// a kind ours do not read, by libmagic's text checks over every further megabyte.
ContentVerdict judgeDownloadContent(int fd, SetupForm form = SetupForm::AnyBinary);

// True where the file at `fd` holds fewer bytes than the first header a setup of `form` has (a
// program's 64-byte DOS header, a package's 512-byte compound file header) and they begin as it
// does (its signature, "MZ" or the compound file's eight bytes, or the start of it): a file cut that
// early says nothing of what it would have been.
bool shortOfHeader(int fd, SetupForm form);
// True where the file at `fd` holds nothing but the start of that signature ("M", "MZ"): bytes that
// say only that a program (or package) began.
bool signatureStartOnly(int fd, SetupForm form);

// What arrived, in Turkish, for the sentence that refuses it ("bir web sayfası (HTML)", "düz
// metin", "sıkıştırılmış veri (gzip)", "bir resim"); empty for a setup, which is taken.
QString contentWord(const ContentVerdict &verdict);

} // namespace vexo
