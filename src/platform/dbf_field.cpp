#include "platform/dbf_field.h"

#include "platform/cp1254_codec.h"
#include "platform/number_value.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QtEndian>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace vexo::dbf {

namespace {

bool isNumericType(QChar t)
{
    return t == u'N' || t == u'F';
}

QString fieldText(const DbfField &field, const char *bytes)
{
    QByteArray raw(bytes, field.width);
    // Some writers pad with NUL instead of blanks; to the program both are blanks.
    raw.replace('\0', ' ');
    return Cp1254Codec::decode(raw);
}

// The number as plain decimal text with at least `decimals` decimals: the shortest text that reads
// back as the same double, never an exponent, zeros added up to the decimals.
QString plainNumber(double v, int decimals)
{
    QString text = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (text.startsWith(u'-') && v == 0.0)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    const qsizetype have = point < 0 ? 0 : text.size() - point - 1;
    if (have < decimals)
        text += (point < 0 ? QStringLiteral(".") : QString()) + QString(decimals - have, u'0');
    return text;
}

// The text without the zeros at the end of its decimals, and without the point when none are left.
QString withoutTrailingZeros(QString text)
{
    if (!text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Visual FoxPro's binary fields: little-endian integers, doubles, currency in ten-thousandths, and
// date-times as a Julian day and the milliseconds since midnight.
constexpr qint64 kCurrencyScale = 10000;

QVariant decodeBinary(const DbfField &field, const char *bytes)
{
    const QChar t = field.type;
    if (t == u'I' && field.width == 4)
        return double(qFromLittleEndian<qint32>(bytes));
    if (t == u'B' && field.width == 8)
        return qFromLittleEndian<double>(bytes);
    if (t == u'Y' && field.width == 8)
        return double(qFromLittleEndian<qint64>(bytes)) / double(kCurrencyScale);
    if (t == u'T' && field.width == 8) {
        const qint32 day = qFromLittleEndian<qint32>(bytes);
        const qint32 ms = qFromLittleEndian<qint32>(bytes + 4);
        if (day == 0 && ms == 0)
            return QDateTime();
        const QDate date = QDate::fromJulianDay(day);
        if (!date.isValid() || ms < 0 || ms >= 86400000)
            return QDateTime();
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms));
    }
    return {};
}

bool isBinaryNumber(const DbfField &field)
{
    return ((field.type == u'B' || field.type == u'Y' || field.type == u'T') && field.width == 8)
           || (field.type == u'I' && field.width == 4);
}

// A number typed or stored for a binary number field; nullopt when the value is none.
std::optional<double> numberOf(const QVariant &value)
{
    bool ok = false;
    const double v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

PutResult encodeBinary(const DbfField &field, const QVariant &value, bool blank, char *bytes)
{
    const QChar t = field.type;
    if (blank) {
        std::memset(bytes, 0, size_t(field.width));
        return PutResult::Ok;
    }
    if (t == u'T') {
        QDateTime when;
        if (value.typeId() == QMetaType::QDateTime)
            when = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            when = value.toDate().startOfDay();
        if (!when.isValid())
            return PutResult::BadType;
        qToLittleEndian<qint32>(qint32(when.date().toJulianDay()), bytes);
        qToLittleEndian<qint32>(when.time().msecsSinceStartOfDay(), bytes + 4);
        return PutResult::Ok;
    }
    if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return PutResult::BadType;
    const std::optional<double> v = numberOf(value);
    if (!v)
        return PutResult::BadType;
    if (t == u'B') {
        qToLittleEndian<double>(*v, bytes);
        return PutResult::Ok;
    }
    const double scaled = t == u'Y' ? *v * double(kCurrencyScale) : *v;
    const double whole = std::round(scaled);
    if (std::fabs(scaled - whole) > 1e-6 * std::max(1.0, std::fabs(scaled)))
        return PutResult::TooPrecise;
    if (t == u'I') {
        if (whole < double(std::numeric_limits<qint32>::min()) || whole > double(std::numeric_limits<qint32>::max()))
            return PutResult::TooWide;
        qToLittleEndian<qint32>(qint32(whole), bytes);
        return PutResult::Ok;
    }
    if (std::fabs(whole) >= 9.2e18)
        return PutResult::TooWide;
    qToLittleEndian<qint64>(qint64(whole), bytes);
    return PutResult::Ok;
}

// A date as a table stores it (yyyyMMdd) or as the program shows one (yyyy-MM-dd).
QDate typedDate(const QString &typed)
{
    const QString text = typed.trimmed();
    const QDate stored = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    return stored.isValid() ? stored : QDate::fromString(text, Qt::ISODate);
}

// The logical a text names: T, Y (true), F, N (false), each also as .T. and the like, true/false as
// the program shows a logical, and ? (not known); nothing for any other text.
std::optional<char> logicalByte(const QString &typed)
{
    QString s = typed.trimmed().toUpper();
    if (s.size() == 3 && s.startsWith(u'.') && s.endsWith(u'.'))
        s = s.mid(1, 1);
    if (s == u"T" || s == u"Y" || s == u"TRUE")
        return 'T';
    if (s == u"F" || s == u"N" || s == u"FALSE")
        return 'F';
    if (s == u"?")
        return '?';
    return std::nullopt;
}

// Pads the last `room` bytes of a text field: blanks, or the zero bytes of a table whose writer pads
// with them (whose text then ends without the blanks it was handed with).
void padText(char *field, qsizetype used, qsizetype width, char pad)
{
    if (pad != ' ') {
        while (used > 0 && field[used - 1] == ' ')
            --used;
    }
    std::memset(field + used, pad, size_t(width - used));
}

// Whether the field holds a block number of the memo file: FoxPro's four bytes, dBASE's ten digits.
bool isMemoLink(const DbfField &field)
{
    const QChar t = field.type;
    if (t == u'M' || t == u'G' || t == u'P')
        return field.width == 4 || field.width == 10;
    return t == u'B' && field.width == 10;
}

bool linksMemo(const DbfField &field, const char *bytes)
{
    if (field.width == 4)
        return qFromLittleEndian<quint32>(bytes) != 0;
    const QByteArray digits = QByteArray(bytes, field.width).replace('\0', ' ').trimmed();
    bool number = false;
    const qlonglong block = digits.toLongLong(&number);
    return !digits.isEmpty() && (!number || block != 0);
}

const QString kDateTimeShown = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

std::optional<QString> shownText(const DbfField &field, const char *bytes)
{
    const QChar t = field.type;
    if (t == u'L' && field.width >= 1) {
        const QChar letter = QChar::fromLatin1(bytes[0]).toUpper();
        return QStringLiteral("TFYN?").contains(letter) ? QString(letter) : QString();
    }
    if (t == u'D' && field.width == 8) {
        const QDate day = decodeValue(field, bytes).toDate();
        return day.isValid() ? day.toString(Qt::ISODate) : QString();
    }
    if (t == u'T' && isBinaryNumber(field)) {
        const QDateTime when = decodeBinary(field, bytes).toDateTime();
        return when.isValid() ? when.toString(kDateTimeShown) : QString();
    }
    if (isMemoLink(field))
        return linksMemo(field, bytes) ? memoMark() : QString();
    return std::nullopt;
}

int shownWidth(const DbfField &field)
{
    if (field.type == u'L')
        return 1;
    if (field.type == u'D' && field.width == 8)
        return 10;
    if (field.type == u'T' && isBinaryNumber(field))
        return int(kDateTimeShown.size());
    if (isMemoLink(field))
        return int(memoMark().size());
    return 0;
}

bool takesText(const DbfField &field)
{
    const QChar t = field.type;
    if (t == u'C' || isNumericType(t) || t == u'L' || (t == u'D' && field.width == 8))
        return true;
    return isBinaryNumber(field) && t != u'T';
}

QString memoMark()
{
    return QStringLiteral("(not)");
}

bool holdsText(const DbfField &field)
{
    const QChar t = field.type;
    if (t == u'C' || t == u'N' || t == u'F' || t == u'D' || t == u'L')
        return true;
    // A dBASE memo field holds its block number as ten digits; FoxPro's holds it as four bytes.
    return (t == u'M' || t == u'G' || t == u'P' || t == u'B') && field.width == 10;
}

void blankField(const DbfField &field, char *bytes, char textPad)
{
    if (field.type == u'C')
        std::memset(bytes, textPad, size_t(field.width));
    else
        std::memset(bytes, holdsText(field) ? ' ' : '\0', size_t(field.width));
}

QString currencyText(const char *bytes)
{
    const qint64 scaled = qFromLittleEndian<qint64>(bytes);
    // The magnitude as unsigned, so that the smallest value has one too.
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString digits = QString::number(magnitude).rightJustified(5, u'0');
    digits.insert(digits.size() - 4, u'.');
    digits = withoutTrailingZeros(digits);
    return scaled < 0 ? u'-' + digits : digits;
}

QString valueText(const DbfField &field, const QVariant &value)
{
    if (isBinaryNumber(field) && field.type != u'T') {
        if (!value.isValid() || value.isNull())
            return {};
        const double v = value.toDouble();
        if (!isNumberValue(value) || !std::isfinite(v))
            return value.toString().trimmed();
        return plainNumber(v, 0);
    }
    if (!isNumericType(field.type))
        return value.toString();
    if (!value.isValid() || value.isNull())
        return {};
    if (!isNumberValue(value))
        return value.toString().trimmed();
    const QString text = plainNumber(value.toDouble(), field.decimals);
    return text.size() <= field.width ? text.rightJustified(field.width, u' ') : text;
}

QVariant carriedValue(const DbfField &from, const DbfField &to, const QVariant &value)
{
    if (to.type == u'C') {
        if (!isNumericType(from.type) || !isNumberValue(value))
            return value;
        QString text = valueText(from, value).trimmed();
        if (text.size() > to.width)
            text = withoutTrailingZeros(text);
        // A number that does not fit even so stays a number, which the field refuses as too wide.
        return text.size() <= to.width ? QVariant(text.rightJustified(to.width, u' ')) : value;
    }
    if (value.typeId() != QMetaType::QString)
        return value;
    if (isNumericType(from.type) && isNumericType(to.type))
        return {}; // a numeric cell that held no number
    return value.toString().trimmed();
}

QVariant decodeValue(const DbfField &field, const char *bytes)
{
    const QChar t = field.type;
    if (t == u'C')
        return fieldText(field, bytes);
    if (isNumericType(t)) {
        QByteArray raw(bytes, field.width);
        raw.replace('\0', ' ');
        raw = raw.trimmed();
        if (raw.isEmpty() || raw.count('*') == raw.size())
            return {};
        bool ok = false;
        double v = raw.toDouble(&ok);
        if (!ok && raw.count(',') == 1 && !raw.contains('.'))
            v = QByteArray(raw).replace(',', '.').toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
        return Cp1254Codec::decode(raw);
    }
    if (t == u'L') {
        const char c = bytes[0];
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    if (t == u'D' && field.width == 8) {
        const QDate d = QDate::fromString(QString::fromLatin1(bytes, 8), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? QVariant(d) : QVariant(QDate());
    }
    if (isBinaryNumber(field))
        return decodeBinary(field, bytes);
    return fieldText(field, bytes);
}

QVariant emptyValue(const DbfField &field)
{
    if (holdsText(field) || !isBinaryNumber(field))
        return decodeValue(field, QByteArray(field.width, ' ').constData());
    return field.type == u'T' ? QVariant(QDateTime()) : QVariant();
}

bool isEmptyValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().trimmed().isEmpty();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return !value.isValid() || value.isNull();
    }
}

PutResult encodeValue(const DbfField &field, const QVariant &value, char *bytes, char textPad)
{
    const QChar t = field.type;
    const int w = field.width;
    const bool blank = !value.isValid() || value.isNull();
    if (isNumericType(t)) {
        if (blank || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())) {
            std::memset(bytes, ' ', size_t(w));
            return PutResult::Ok;
        }
        bool ok = false;
        double v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                        : value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return PutResult::BadType;
        QByteArray text = QByteArray::number(v, 'f', field.decimals);
        if (text.startsWith('-') && text.toDouble() == 0.0)
            text.remove(0, 1);
        if (text.size() > w)
            return PutResult::TooWide;
        // What rounding to the decimals takes away must be no more than the last bits of the double.
        if (std::fabs(text.toDouble() - v) > 1e-9 * std::max(1.0, std::fabs(v)))
            return PutResult::TooPrecise;
        std::memset(bytes, ' ', size_t(w - text.size()));
        std::memcpy(bytes + (w - text.size()), text.constData(), size_t(text.size()));
        return PutResult::Ok;
    }
    if (t == u'L') {
        if (blank) {
            bytes[0] = ' ';
            return PutResult::Ok;
        }
        char logical = 0;
        if (value.typeId() == QMetaType::QString) {
            if (value.toString().trimmed().isEmpty()) {
                logical = ' ';
            } else {
                const std::optional<char> named = logicalByte(value.toString());
                if (!named)
                    return PutResult::BadType;
                logical = *named;
            }
        } else if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::Int
                   || value.typeId() == QMetaType::LongLong) {
            logical = value.toBool() ? 'T' : 'F';
        } else {
            return PutResult::BadType;
        }
        bytes[0] = logical;
        std::memset(bytes + 1, ' ', size_t(w - 1));
        return PutResult::Ok;
    }
    if (t == u'D' && w == 8) {
        QDate d;
        if (!blank) {
            if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
                d = value.toDate();
            else if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
                d = typedDate(value.toString());
            else if (value.typeId() != QMetaType::QString)
                return PutResult::BadType;
            if (!blank && !d.isValid() && !value.toString().trimmed().isEmpty())
                return PutResult::BadType;
        }
        if (!d.isValid() || d.year() < 1 || d.year() > 9999) {
            std::memset(bytes, ' ', 8);
        } else {
            const QByteArray text = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            std::memcpy(bytes, text.constData(), 8);
        }
        return PutResult::Ok;
    }
    if (isBinaryNumber(field))
        return encodeBinary(field, value, blank || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()), bytes);
    // A memo's block number, and the bytes of any other type the program does not know, are another
    // program's to write: only a blank (a new record's) is taken.
    if (t != u'C') {
        if (!blank && !value.toString().trimmed().isEmpty())
            return PutResult::BadType;
        blankField(field, bytes, textPad);
        return PutResult::Ok;
    }
    // Character fields take the value's text cut to the width; a number is never cut.
    if (!blank && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)) {
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return PutResult::BadType;
        const QByteArray text = plainNumber(v, 0).toLatin1();
        if (text.size() > w)
            return PutResult::TooWide;
        std::memcpy(bytes, text.constData(), size_t(text.size()));
        padText(bytes, text.size(), w, textPad);
        return PutResult::Ok;
    }
    const QString s = blank ? QString() : value.toString();
    const QByteArray enc = Cp1254Codec::encode(s.left(w));
    const qsizetype n = std::min<qsizetype>(enc.size(), w);
    std::memcpy(bytes, enc.constData(), size_t(n));
    padText(bytes, n, w, textPad);
    return PutResult::Ok;
}

QString structureProblem(const DbfStructure &fields)
{
    if (fields.isEmpty())
        return QStringLiteral("alan listesi boş");
    if (fields.size() > 2046)
        return QStringLiteral("alan sayısı çok fazla");
    QSet<QString> names;
    qint64 recordLength = 1;
    for (const DbfField &f : fields) {
        const QString name = f.name.trimmed().toUpper();
        if (name.isEmpty() || name.size() > 10 || !Cp1254Codec::fits(name) || name.contains(QChar(0)))
            return QStringLiteral("geçersiz alan adı: %1").arg(f.name);
        if (names.contains(name))
            return QStringLiteral("alan adı iki kez var: %1").arg(f.name);
        names.insert(name);
        const QChar t = f.type.toUpper();
        bool ok = false;
        if (t == u'C')
            ok = f.width >= 1 && f.width <= 65535 && f.decimals == 0;
        else if (isNumericType(t))
            ok = f.width >= 1 && f.width <= 20 && f.decimals >= 0 && f.decimals <= 15
                 && (f.decimals == 0 || f.decimals <= f.width - 2);
        else if (t == u'L')
            ok = f.width == 1 && f.decimals == 0;
        else if (t == u'D')
            ok = f.width == 8 && f.decimals == 0;
        if (!ok)
            return QStringLiteral("geçersiz alan tanımı: %1 %2 %3 %4").arg(f.name, QString(f.type)).arg(f.width).arg(f.decimals);
        recordLength += f.width;
    }
    if (recordLength > 65535)
        return QStringLiteral("kayıt uzunluğu 65535 baytı aşıyor");
    return {};
}

} // namespace vexo::dbf
