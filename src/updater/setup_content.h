#pragma once
// What a download holds, judged by its bytes as a whole, whatever the server called it: the setup
// program is an executable or an archive, binary bytes; a page, any other text, nothing at all or
// a stream still compressed is never it.
#include <QString>

namespace vexo {

enum class DownloadContent { Binary, Empty, WebPage, Xml, Text, Compressed };

struct ContentVerdict
{
    DownloadContent kind = DownloadContent::Binary;
    QString detail; // the compression's name ("gzip"); empty otherwise
};

// Reads the open file `fd` from its start (its offset is left alone). Content types come from
// libmagic; text is told by its own checks over every byte, in UTF-8, Windows-1254 or UTF-16 with
// or without its mark, after any amount of blanks or comments.
ContentVerdict judgeDownloadContent(int fd);

// What arrived, in Turkish, for the sentence that refuses it ("bir web sayfası (HTML)", "düz
// metin", "sıkıştırılmış veri (gzip)"); empty for binary bytes, which are taken.
QString contentWord(const ContentVerdict &verdict);

} // namespace vexo
