// Pictures of the PDF writer: JPEG and PNG files are not decoded; only what the image dictionary needs
// is read, and the compressed data is copied into the document.
#include "reports/pdf_document.h"

#include "platform/posix_io.h"
#include "reports/pdf_format.h"
#include "reports/pdf_input.h"
#include "reports/pdf_jpeg_info.h"

#include <QBuffer>
#include <QFileInfo>

#include <cerrno>

namespace vexo {

namespace {

// Size limit for a JPEG read; a failed read with errno EFBIG is reported as too large. PNG files
// are read without a limit.
constexpr qint64 kMaxJpegSize = 65000;

// The picture's identity in the document: the same file given with or without its folder is one image.
QString imageKey(const QString &fileName)
{
    // canonicalFilePath is empty when the file cannot be resolved; the absolute path is used
    // instead.
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

// Returns the image's number, which is its 1-based position in AIMAGES, or 0 when the key is
// unknown.
int MDPDF::FINDIMAGE_(const QString &key) const
{
    for (const ImageEntry &image : AIMAGES) {
        if (image.key == key)
            return image.number;
    }
    return 0;
}

void MDPDF::IMAGE(const QString &fileNameArg, float x, float y, float width, float height,
                  const QString &typeArg)
{
    QString fileName = fileNameArg;
    // A name holding either separator is used as given. A bare name gets CIMAGEPATH prefixed as
    // plain text.
    if (!fileName.contains(u'/') && !fileName.contains(u'\\'))
        fileName = CIMAGEPATH + fileName;
    const QString key = imageKey(fileName);
    // A file is parsed only the first time its key is seen; later calls draw the same /I object
    // again.
    int number = FINDIMAGE_(key);
    if (number == 0) {
        QString type = typeArg;
        if (type.isEmpty()) {
            // The type is the name's own extension; a dot in a folder name does not count.
            const QString base = QFileInfo(fileName).fileName();
            const qsizetype dot = base.lastIndexOf(u'.');
            if (dot < 0)
                ERROR(QStringLiteral("Image file has no extension and no type was specified: ") + fileName);
            type = base.mid(dot + 1);
        }
        ImageEntry entry;
        entry.key = key;
        // The entry is appended before parsing, so the parsers can fill AIMAGES[number - 1].
        AIMAGES.append(entry);
        number = static_cast<int>(AIMAGES.size());
        // A picture that could not be read leaves no half-filled entry behind: it would become a
        // broken image object when the document closes.
        try {
            const QString lower = type.toLower();
            if (lower == u"jpg" || lower == u"jpeg")
                PARSEJPG_(fileName, number);
            else if (lower == u"png")
                PARSEPNG_(fileName, number);
            else
                ERROR(QStringLiteral("Unsupported image file type: ") + type);
        } catch (const PdfError &) {
            AIMAGES.removeLast();
            throw;
        }
        AIMAGES[number - 1].number = number;
    }
    const ImageEntry &image = AIMAGES.at(number - 1);
    double h = height;
    // A height of 0 follows the aspect ratio. For example, a 400×300 picture drawn 80 wide gets h
    // = 300 × 80 / 400 = 60.
    if (h == 0 && image.width > 0)
        h = pdfRound(static_cast<double>(image.height) * width / image.width, 2);
    // Scales the image to width × h and places it at x, with the vertical offset written as the
    // negation of y + h. For example, x 10, y 20, width 80 and h 60 give "q 80 0 0 60 10 -80 cm
    // /I1 Do Q".
    OUT_("q " + FMTREAL_(width, 5) + " 0 0 " + FMTREAL_(h, 5) + ' ' + FMTREAL_(x, 5) + " -"
         + FMTREAL_(y + h, 5) + " cm /I" + QByteArray::number(number) + " Do Q");
}

void MDPDF::PARSEJPG_(const QString &fileName, int image)
{
    // The picture is read once, whole: a read that fails is told, never a shorter picture.
    QByteArray data;
    if (!readPdfInput(fileName, &data, kMaxJpegSize)) {
        // errno is kept at once, before later calls can change it.
        const int err = errno;
        if (err == EFBIG)
            ERROR(QStringLiteral("Jpeg file is too large: ") + fileName);
        // A missing file (ENOENT) gets the plain message; any other cause is appended.
        ERROR(QStringLiteral("Missing or incorrect image file: ") + fileName
              + (err == ENOENT ? QString() : QStringLiteral(": ") + readFailureCause(err)));
    }
    JpegInfo info;
    if (!readJpegInfo(data, &info))
        ERROR(QStringLiteral("Missing or incorrect image file: ") + fileName);
    ImageEntry &entry = AIMAGES[image - 1];
    // Three channels mean RGB and four mean CMYK; any other count is treated as gray.
    entry.colorSpace = info.channels == 3   ? QStringLiteral("DeviceRGB")
                       : info.channels == 4 ? QStringLiteral("DeviceCMYK")
                                            : QStringLiteral("DeviceGray");
    entry.bitsPerComponent = 8;

    entry.width = info.width;
    entry.height = info.height;
    entry.filter = QStringLiteral("DCTDecode");
    // The whole compressed file is stored with DCTDecode. The PNG-only fields are cleared.
    entry.data = data;
    entry.decodeParms.clear();
    entry.palette.clear();
    entry.transparency.clear();
}

// Reads a big-endian 32-bit value, the byte order PNG uses for sizes and chunk lengths.
quint32 MDPDF::FREADINT_(QIODevice &file, const QString &fileName)
{
    const QByteArray b = file.read(4);
    if (b.size() != 4)
        ERROR(QStringLiteral("Incorrect PNG file: ") + fileName);
    return (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) | (quint32(quint8(b[2])) << 8)
           | quint32(quint8(b[3]));
}

void MDPDF::PARSEPNG_(const QString &fileName, int image)
{
    // The picture is read once, whole, and parsed from memory: a read that fails is told, never a
    // shorter picture.
    QByteArray bytes;
    if (!readPdfInput(fileName, &bytes)) {
        const int err = errno;
        ERROR(QStringLiteral("Can't Open Image file: ") + fileName
              + (err == ENOENT ? QString() : QStringLiteral(": ") + readFailureCause(err)));
    }
    // The bytes are read through a QBuffer so that FREADINT_ can read them like a file.
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const auto readExact = [&](qint64 n) {
        const QByteArray b = file.read(n);
        // The scan never runs past the file's end: a cut-off file is refused.
        if (b.size() != n)
            ERROR(QStringLiteral("Incorrect PNG file: ") + fileName);
        return b;
    };
    const auto readByte = [&] { return static_cast<int>(quint8(readExact(1).at(0))); };

    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (file.read(8) != signature)
        ERROR(QStringLiteral("Not a PNG file: ") + fileName);
    // Skips the IHDR chunk's length field.
    readExact(4);
    if (file.read(4) != "IHDR")
        ERROR(QStringLiteral("Incorrect PNG file: ") + fileName);
    const quint32 width = FREADINT_(file, fileName);
    const quint32 height = FREADINT_(file, fileName);
    const int depth = readByte();
    if (depth > 8)
        ERROR(QStringLiteral("16-bit depth not supported: ") + fileName);
    // Colour types 0 (gray), 2 (RGB) and 3 (palette) are accepted. Any other type is refused.
    const int colorType = readByte();
    QString colorSpace;
    if (colorType == 0)
        colorSpace = QStringLiteral("DeviceGray");
    else if (colorType == 2)
        colorSpace = QStringLiteral("DeviceRGB");
    else if (colorType == 3)
        colorSpace = QStringLiteral("Indexed");
    else
        ERROR(QStringLiteral("Alpha channel not supported: ") + fileName);
    if (readByte() != 0)
        ERROR(QStringLiteral("Unknown compression method: ") + fileName);
    if (readByte() != 0)
        ERROR(QStringLiteral("Unknown filter method: ") + fileName);
    if (readByte() != 0)
        ERROR(QStringLiteral("Interlacing not supported: ") + fileName);
    // Skips the IHDR chunk's CRC.
    readExact(4);

    // Predictor 15 marks the data as PNG-filtered rows. Colors is 3 for RGB and 1 for gray or
    // palette indexes.
    const QByteArray parms = "/DecodeParms << /Predictor 15 /Colors " + QByteArray(colorType == 2 ? "3" : "1")
                             + " /BitsPerComponent " + QByteArray::number(depth) + " /Columns "
                             + QByteArray::number(width) + " >>";
    QByteArray palette;
    QByteArray transparency;
    QByteArray data;
    // Each chunk is read as a length, a type, the data and a 4-byte CRC.
    for (;;) {
        const quint32 n = FREADINT_(file, fileName);
        const QByteArray type = readExact(4);
        // A length larger than the bytes left is refused before anything is read.
        if (n > static_cast<quint64>(file.size() - file.pos()))
            ERROR(QStringLiteral("Incorrect PNG file: ") + fileName);
        if (type == "PLTE") {
            palette = readExact(n);
            readExact(4);
        } else if (type == "tRNS") {
            const QByteArray t = readExact(n);
            const auto be16 = [&](int at) {
                // Returns 0 when the two bytes lie past the chunk's end.
                return at + 1 < t.size() ? (quint8(t[at]) << 8) | quint8(t[at + 1]) : 0;
            };
            if (colorType == 0) {
                const QByteArray g = QByteArray::number(be16(0));
                // Gray and RGB keys become mask ranges of one value per component.
                transparency = g + ' ' + g + ' ';
            } else if (colorType == 2) {
                const QByteArray r = QByteArray::number(be16(0));
                const QByteArray g = QByteArray::number(be16(2));
                const QByteArray b = QByteArray::number(be16(4));
                transparency = r + ' ' + r + ' ' + g + ' ' + g + ' ' + b + ' ' + b;
            } else {
                // For a palette image, the first index whose alpha byte is 0 is masked.
                const qsizetype p = t.indexOf('\0');
                if (p >= 0)
                    transparency = QByteArray::number(p) + ' ' + QByteArray::number(p) + ' ';
            }
            readExact(4);
        } else if (type == "IDAT") {
            data += readExact(n);
            readExact(4);
        } else if (type == "IEND") {
            break;
        } else {
            // Unknown chunks are skipped together with their CRC.
            readExact(static_cast<qint64>(n) + 4);
        }
        // A zero-length chunk of any type also ends the scan, after it has been handled.
        if (n == 0)
            break;
    }
    file.close();
    // A palette image cannot be drawn without its PLTE chunk.
    if (colorType == 3 && palette.isEmpty())
        ERROR(QStringLiteral("Missing palette in: ") + fileName);

    // The entry is filled only once the whole file has been parsed, so a failure leaves it empty
    // for IMAGE to remove.
    ImageEntry &entry = AIMAGES[image - 1];
    entry.width = static_cast<int>(width);
    entry.height = static_cast<int>(height);
    entry.colorSpace = colorSpace;
    entry.bitsPerComponent = depth;
    entry.filter = QStringLiteral("FlateDecode");
    entry.decodeParms = parms;
    entry.palette = palette;
    entry.transparency = transparency;
    entry.data = data;
}

} // namespace vexo
