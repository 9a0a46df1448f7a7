/*
 * Reads and writes the fixed header of a dBASE-family table. parse walks the 32-byte prefix and
 * the field descriptors, refusing any header whose lengths, widths or record count disagree with
 * each other or with the file size, and fills offsets and the Visual FoxPro null bits beside the
 * fields. forStructure and bytes go the other way, building a header for new fields and laying it
 * out, with countAndDate supplying the date, count and length bytes. isNull and setNull rely on
 * the offsets and nullBits that parse fills.
 */
#include "platform/dbf_header.h"

#include "platform/cp1254_codec.h"

#include <QtEndian>

namespace vexo {

namespace {

bool knownVersion(quint8 v)
{
    // dBASE III/IV and Clipper (low bits 3, memo and SQL flags above), FoxBASE, FoxPro and Visual FoxPro.
    if ((v & 0x07) == 0x03)
        return true;
    switch (v) {
    case 0x02: case 0x30: case 0x31: case 0x32: case 0xF5: case 0xFB:
        return true;
    default:
        return false;
    }
}

// Visual FoxPro's field flags (descriptor byte 18) that place a field's bits in `_NullFlags`.
constexpr uchar kNullableFlag = 0x02;

bool isNullFlagsField(const DbfField &f)
{
    return f.type == u'0' && f.name.compare(QLatin1String("_NullFlags"), Qt::CaseInsensitive) == 0;
}

std::optional<DbfHeader> fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return std::nullopt;
}

} // namespace

std::optional<DbfHeader> DbfHeader::parse(const QByteArray &head, qint64 fileSize, QString *why)
{
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const qsizetype have = head.size();
    if (have < kPrefix || fileSize < kPrefix)
        return fail(why, QStringLiteral("tablo başlığı eksik"));
    DbfHeader h;
    h.version = p[0];
    if (!knownVersion(h.version))
        return fail(why, QStringLiteral("tanınmayan tablo sürümü (0x%1)").arg(h.version, 2, 16, QChar(u'0')));
    int year = p[1];
    // Byte 1 holds years since 1900 as countAndDate writes them, so 124 gives 2024; below 100,
    // values under 80 read as 20xx and 80..99 as 19xx, e.g. 24 gives 2024 and 95 gives 1995.
    year += year < 80 ? 2000 : 1900; // two-digit years from writers that stored them so
    if (p[1] >= 100)
        year = 1900 + p[1];
    h.lastUpdate = QDate(year, p[2], p[3]);
    h.recordCount = qFromLittleEndian<quint32>(p + 4);
    h.headerLength = qFromLittleEndian<quint16>(p + 8);
    h.recordLength = qFromLittleEndian<quint16>(p + 10);
    h.codePage = p[29];
    // At least the prefix plus the terminator byte, and no longer than the file or the bytes read,
    // so every descriptor read below lies inside head.
    if (h.headerLength < kPrefix + 1 || h.headerLength > fileSize || h.headerLength > have)
        return fail(why, QStringLiteral("başlık uzunluğu dosya boyutuna uymuyor"));
    if (h.recordLength < 2)
        return fail(why, QStringLiteral("kayıt uzunluğu geçersiz"));

    int pos = kPrefix;
    bool terminated = false;
    // Offsets count from 1, since byte 0 of every record is the deletion flag.
    qint64 offset = 1;
    QList<uchar> flags;
    while (pos < h.headerLength) {
        if (p[pos] == 0x0D) {
            terminated = true;
            break;
        }
        // A descriptor cut off by the header length ends the loop without the terminator, which is
        // refused below.
        if (pos + kDescriptor > h.headerLength)
            break;
        const uchar *d = p + pos;
        int nameLen = 0;
        while (nameLen < 11 && d[nameLen] != 0)
            ++nameLen;
        const QString name = Cp1254Codec::decode(reinterpret_cast<const char *>(d), nameLen).trimmed();
        if (name.isEmpty())
            return fail(why, QStringLiteral("alan adı boş"));
        DbfField f;
        f.name = name;
        f.type = QChar(QLatin1Char(char(d[11]))).toUpper();
        const int len = d[16];
        const int dec = d[17];
        // Character fields keep their width's high byte in the decimal-count byte, e.g. length
        // 0x2C and decimals 0x01 give a width of 300.
        if (f.type == u'C') {
            f.width = len | (dec << 8);
            f.decimals = 0;
        } else {
            f.width = len;
            f.decimals = dec;
        }
        if (f.width == 0)
            return fail(why, QStringLiteral("%1 alanının genişliği 0").arg(name));
        h.fields.append(f);
        h.offsets.append(int(offset));
        flags.append(d[18]);
        offset += f.width;
        if (offset > h.recordLength)
            return fail(why, QStringLiteral("alanlar kayıt uzunluğunu aşıyor"));
        pos += kDescriptor;
    }
    if (!terminated)
        return fail(why, QStringLiteral("alan tanımlarının sonu yok"));
    if (h.fields.isEmpty())
        return fail(why, QStringLiteral("tabloda alan yok"));
    // The fields must fill the record exactly, e.g. widths 10 and 8 need a record length of 19.
    if (offset != h.recordLength)
        return fail(why, QStringLiteral("kayıt uzunluğu alanların toplamına uymuyor"));
    // The records the header counts must fit the file. What follows them is looked at by the table's
    // open, which reads it (DbfTable::recordsInFile).
    if (fileSize < h.dataEnd())
        return fail(why, QStringLiteral("dosya kayıt sayısına göre kısa"));
    h.nullBits = QList<int>(h.fields.size(), -1);
    // Only the first field both named _NullFlags and of type '0' counts.
    for (qsizetype i = 0; i < h.fields.size() && h.nullFlagsField < 0; ++i) {
        if (isNullFlagsField(h.fields[i]))
            h.nullFlagsField = int(i);
    }
    if (h.nullFlagsField >= 0) {
        // A field whose bit would fall beyond the hidden field's width keeps -1, though it still
        // advances the count.
        const int bits = 8 * h.fields[h.nullFlagsField].width;
        int bit = 0;
        for (qsizetype i = 0; i < h.fields.size(); ++i) {
            if (h.fields[i].type == u'V' || h.fields[i].type == u'Q')
                ++bit; // where its length is
            // E.g. a nullable C field then a nullable V field: the C field gets bit 0, the V
            // field's own bit is 1 and its null bit 2; the hidden field takes no bit of its own.
            if ((flags[i] & kNullableFlag) != 0 && i != h.nullFlagsField) {
                if (bit < bits)
                    h.nullBits[i] = bit;
                ++bit;
            }
        }
    }
    return h;
}

DbfStructure DbfHeader::userFields() const
{
    if (nullFlagsField < 0 || nullFlagsField >= fields.size())
        return fields;
    DbfStructure out = fields;
    out.removeAt(nullFlagsField);
    return out;
}

bool DbfHeader::isNull(const char *record, qsizetype i) const
{
    if (i < 0 || i >= nullBits.size() || nullBits[i] < 0)
        return false;
    const int bit = nullBits[i];
    // Bit 10, for example, is mask 1 << 2 in the hidden field's second byte.
    return (uchar(record[offsets[nullFlagsField] + bit / 8]) & (1u << (bit % 8))) != 0;
}

void DbfHeader::setNull(char *record, qsizetype i, bool null) const
{
    if (i < 0 || i >= nullBits.size() || nullBits[i] < 0)
        return;
    const int bit = nullBits[i];
    const qsizetype at = offsets[nullFlagsField] + bit / 8;
    const uchar mask = uchar(1u << (bit % 8));
    record[at] = char(null ? uchar(record[at]) | mask : uchar(record[at]) & uchar(~mask));
}

QString dbfMiscountText(qint64 counted, qint64 held)
{
    if (held <= counted)
        return {};
    return QStringLiteral("Dosyanın başlığında %1 kayıt sayılı, dosyada %2 kayıt var; sayılmayan kayıtlar "
                          "okunmaz ve bir sonraki kaydetmede silinirdi.")
        .arg(counted)
        .arg(held);
}

QString dbfDamagedRecordText(qint64 recNo)
{
    return QStringLiteral("kayıt %1 bozuk: kaydın yerinde sıfır baytlar ya da kayıt olmayan baytlar var; dosya, "
                          "örneğin bir elektrik kesintisinde, zarar görmüş olabilir.")
        .arg(recNo);
}

DbfHeader DbfHeader::forStructure(const DbfStructure &fields)
{
    DbfHeader h;
    h.lastUpdate = QDate::currentDate();
    // Prefix, one descriptor per field and the terminator: three fields give 32 + 96 + 1 = 129.
    h.headerLength = kPrefix + kDescriptor * int(fields.size()) + 1;
    int offset = 1;
    for (const DbfField &f : fields) {
        DbfField g = f;
        // Names and types are stored upper case; widths and decimals are taken as given.
        g.name = f.name.trimmed().toUpper();
        g.type = f.type.toUpper();
        h.fields.append(g);
        h.offsets.append(offset);
        offset += f.width;
    }
    h.recordLength = offset;
    return h;
}

QByteArray DbfHeader::countAndDate() const
{
    QByteArray b(11, '\0');
    auto *p = reinterpret_cast<uchar *>(b.data());
    const QDate d = lastUpdate.isValid() ? lastUpdate : QDate::currentDate();
    // Years are stored since 1900 and clamped to 0..255, e.g. 2024 becomes 124; an unset date
    // writes today's.
    p[0] = uchar(qBound(0, d.year() - 1900, 255));
    p[1] = uchar(d.month());
    p[2] = uchar(d.day());
    qToLittleEndian<quint32>(recordCount, p + 3);
    qToLittleEndian<quint16>(quint16(headerLength), p + 7);
    qToLittleEndian<quint16>(quint16(recordLength), p + 9);
    return b;
}

QByteArray DbfHeader::bytes() const
{
    QByteArray b(headerLength, '\0');
    auto *p = reinterpret_cast<uchar *>(b.data());
    p[0] = version;
    const QByteArray cd = countAndDate();
    // These 11 bytes go to file positions 1..11, right after the version byte.
    std::copy(cd.begin(), cd.end(), b.begin() + 1);
    p[29] = codePage;
    int pos = kPrefix;
    for (const DbfField &f : fields) {
        // At most 10 name bytes, so the zero-filled buffer always leaves a NUL in the descriptor's
        // eleventh byte.
        const QByteArray name = Cp1254Codec::encode(f.name).left(10);
        std::copy(name.begin(), name.end(), b.begin() + pos);
        p[pos + 11] = uchar(f.type.toLatin1());
        if (f.type == u'C') {
            // Wide character fields keep the high byte of the width in the decimal-count byte.
            p[pos + 16] = uchar(f.width & 0xFF);
            p[pos + 17] = uchar((f.width >> 8) & 0xFF);
        } else {
            p[pos + 16] = uchar(f.width);
            p[pos + 17] = uchar(f.decimals);
        }
        pos += kDescriptor;
    }
    // The terminator follows the last descriptor; for a header built by forStructure that is its
    // last byte.
    p[pos] = 0x0D;
    return b;
}

} // namespace vexo
