/*
 * Finds the first zero byte in the bytes and words it as damage; empty when there is none.
 */
#include "platform/text_damage.h"

namespace vexo {

QString zeroBytesInTextCause(const QByteArray &bytes)
{
    const qsizetype at = bytes.indexOf('\0');
    if (at < 0)
        return {};
    // The found index counts from zero, so a zero first byte is told as byte 1.
    return QStringLiteral("dosyada sıfır baytlar var (ilki %1. bayt); dosya, örneğin bir elektrik kesintisinde, "
                          "zarar görmüş olabilir")
        .arg(at + 1);
}

} // namespace vexo
