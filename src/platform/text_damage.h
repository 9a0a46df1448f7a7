#pragma once

#include <QByteArray>
#include <QString>

namespace vexo {

// Why the bytes of a text file the program keeps (its registry file, its INI files) are no text: zero
// bytes, which no text of these files holds and which a power cut or a bad block leaves in place of
// the last lines, the size intact. Read up to them, the settings after them would be lost to the next
// write, which writes the file whole; so such a file is damage, refused with these words (they follow
// "<file>: " or "... okunamadı: "). Empty when the bytes hold no zero byte. UTF-16 text, whose letters
// hold zero bytes, is told apart before this (see problem/ini_file.h).
QString zeroBytesInTextCause(const QByteArray &bytes);

} // namespace vexo
