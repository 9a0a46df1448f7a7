// Pictures: JPEG frame headers, PNG chunks, placement and the image objects.
#include "pdf_test_support.h"

#include "platform/posix_io.h"
#include "read_faults.h"
#include "reports/pdf_font_widths.h"
#include "reports/pdf_jpeg_info.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <cerrno>

using namespace vexo;
using namespace vexo::test;

namespace {

// Big-endian 32-bit value, the byte order PNG uses for lengths and image sizes.
QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

// The length field counts only the data, not the type or the four trailing bytes.
QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    // The writer never checks the check bytes, so they are left zero.
    return be32(quint32(data.size())) + type + data + QByteArray(4, '\0');
}

// The defaults describe a valid 2×2, 8-bit RGB image. Tests change one field to get another colour
// type or a file that must be refused.
struct PngShape
{
    int width = 2;
    int height = 2;
    int depth = 8;
    int colorType = 2;
    int compression = 0;
    int filter = 0;
    int interlace = 0;
    QByteArray palette;
    QByteArray trns;
    // Only consulted for colour type 3; false leaves out the PLTE chunk.
    bool withPalette = true;
    // False leaves out IEND, making a file that ends after its data.
    bool withEnd = true;
};

// Lets a test case build a shape in one expression by changing the defaults in a lambda.
template<typename Change>
PngShape shape(Change change)
{
    PngShape s;
    change(s);
    return s;
}

// A small valid PNG: rows of filter byte 0 and the pixels, compressed with zlib.
QByteArray makePng(const PngShape &s)
{
    // RGB (type 2) takes three bytes per pixel; every other type takes one.
    const int channels = s.colorType == 2 ? 3 : 1;
    QByteArray raw;
    for (int y = 0; y < s.height; ++y) {
        // Filter byte 0 starts each row: the row is stored without prediction.
        raw += '\0';
        for (int x = 0; x < s.width * channels; ++x)
            raw += char(s.colorType == 3 ? (x + y) % 2 : 40 * (x + 1) + 100 * y);
    }
    QByteArray ihdr = be32(quint32(s.width)) + be32(quint32(s.height));
    ihdr += char(s.depth);
    ihdr += char(s.colorType);
    ihdr += char(s.compression);
    ihdr += char(s.filter);
    ihdr += char(s.interlace);
    // Explicit length, so all eight signature bytes are taken as given.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", ihdr);
    // An extra chunk ahead of the palette and data, which the reader has to step over.
    png += chunk("tEXt", "Comment\0x");
    if (s.colorType == 3 && s.withPalette)
        png += chunk("PLTE", s.palette.isEmpty() ? QByteArray("\xff\x00\x00\x00\x00\xff", 6) : s.palette);
    if (!s.trns.isEmpty())
        png += chunk("tRNS", s.trns);
    // qCompress puts a 4-byte length in front of the zlib stream; mid(4) drops it.
    const QByteArray z = qCompress(raw).mid(4); // without Qt's length prefix: a zlib stream
    // The stream is split over two IDAT chunks, so the reader must join them in order to get one
    // stream.
    png += chunk("IDAT", z.left(z.size() / 2));
    png += chunk("IDAT", z.mid(z.size() / 2));
    if (s.withEnd)
        png += chunk("IEND", QByteArray());
    return png;
}

// A real JPEG written by Qt at quality 90, for tests that need a decodable picture.
QByteArray makeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// Marker bytes only: enough for the frame header reader, not a picture.
QByteArray jpegHeader(int width, int height, int channels, unsigned char sof = 0xC0)
{
    // Start-of-image marker, then an APP0 segment whose length of 6 covers its two length bytes
    // and "JFIF".
    QByteArray b("\xFF\xD8", 2);
    b += QByteArray("\xFF\xE0\x00\x06JFIF", 8);
    b += QByteArray("\xFF\xFF", 2); // fill byte before the next marker
    // The low nibble of sof picks the frame type: 0xC0 gives baseline, 0xC2 progressive.
    b += char(0xC0 | (sof & 0x0F));
    // The segment length is 8 plus 3 per component (2 length bytes, precision, four size bytes,
    // count), for example 17 for three channels. The precision is 8.
    b += QByteArray("\x00", 1) + char(8 + 3 * channels) + char(8);
    // Height, then width, each big-endian.
    b += char(height >> 8);
    b += char(height & 0xFF);
    b += char(width >> 8);
    b += char(width & 0xFF);
    b += char(channels);
    for (int c = 0; c < channels; ++c)
        b += QByteArray("\x01\x11\x00", 3);
    // End-of-image marker.
    b += QByteArray("\xFF\xD9", 2);
    return b;
}

class PdfImages : public PdfTest
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // EXPECT rather than ASSERT, so the helper can still return the path after a failed write.
    QString file(const QString &name, const QByteArray &bytes) const
    {
        EXPECT_TRUE(writeBytes(path(name), bytes));
        return path(name);
    }
    // The fourth argument makes the temporary folder the image folder, so bare names such as
    // "wide.png" resolve there. A page is added because placing draws on the current page.
    std::unique_ptr<ProbePdf> openPdf()
    {
        auto pdf = std::make_unique<ProbePdf>(std::nullopt, std::nullopt, pdfDataFolder(), dir.path() + u'/');
        pdf->OPEN();
        pdf->ADDPAGE();
        return pdf;
    }
    // The error text of placing the file, empty when it was placed.
    QString placeError(const QString &fileName, const QString &type = QString())
    {
        messages.clear();
        auto pdf = openPdf();
        try {
            pdf->IMAGE(fileName, 10, 10, 20, 0, type);
        } catch (const PdfError &e) {
            EXPECT_EQ(pdfErrorText(), QStringLiteral("MDPDF error: ") + e.message());
            EXPECT_TRUE(pdf->AIMAGES.isEmpty()); // a failed picture leaves no entry
            return e.message();
        }
        return {};
    }
};

} // namespace

TEST(PdfJpegInfo, FrameHeaderGivesSizeAndChannels)
{
    JpegInfo info;
    ASSERT_TRUE(readJpegInfo(jpegHeader(640, 480, 4), &info));
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_EQ(info.channels, 4);
    // A progressive frame header (0xC2) is read like a baseline one.
    ASSERT_TRUE(readJpegInfo(jpegHeader(3, 5, 1, 0xC2), &info)); // progressive
    EXPECT_EQ(info.channels, 1);

    QImage rgb(33, 17, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    ASSERT_TRUE(readJpegInfo(makeJpeg(rgb), &info));
    EXPECT_EQ(info.width, 33);
    EXPECT_EQ(info.height, 17);
    EXPECT_EQ(info.channels, 3);

    // Empty input, a non-JPEG signature, scan data before any frame header, a header cut at 12
    // bytes, and an APP0 length reaching past the end. Each must be refused.
    const QByteArray bad[] = {
        QByteArray(),
        QByteArray("GIF89a......"),
        QByteArray("\xFF\xD8\xFF\xDA\x00\x04\x00\x00", 8), // image data before a frame header
        jpegHeader(10, 10, 3).left(12),                      // cut off
        QByteArray("\xFF\xD8\xFF\xE0\x00\x40JFIF", 10),      // segment runs past the end
    };
    for (const QByteArray &b : bad)
        EXPECT_FALSE(readJpegInfo(b, &info)) << b.toHex().constData();
    // A file that cannot be opened gives false rather than an error.
    EXPECT_FALSE(MDGETJPEGINFO(QStringLiteral("/nonexistent/x.jpg"), &info));
}

TEST_F(PdfImages, JpegColourSpacesAndSizeLimit)
{
    struct Case
    {
        int channels;
        const char *space;
    };
    // Two channels also map to DeviceGray.
    for (const Case &c : {Case{3, "DeviceRGB"}, Case{4, "DeviceCMYK"}, Case{1, "DeviceGray"}, Case{2, "DeviceGray"}}) {
        SCOPED_TRACE(c.space);
        auto pdf = openPdf();
        pdf->IMAGE(file(QStringLiteral("c.jpg"), jpegHeader(20, 10, c.channels)), 0, 0, 10);
        ASSERT_EQ(pdf->AIMAGES.size(), 1);
        EXPECT_EQ(pdf->AIMAGES.first().colorSpace, QString::fromLatin1(c.space));
        EXPECT_EQ(pdf->AIMAGES.first().bitsPerComponent, 8);
        EXPECT_EQ(pdf->AIMAGES.first().filter, QStringLiteral("DCTDecode"));
    }
    // Padded to exactly 65000 bytes, which is accepted; one more byte is refused as too large, and
    // the message names the file.
    QByteArray exact = jpegHeader(20, 10, 3);
    exact += QByteArray(65000 - exact.size(), '\0');
    EXPECT_EQ(placeError(file(QStringLiteral("exact.jpeg"), exact)), QString());
    EXPECT_EQ(placeError(file(QStringLiteral("over.JPG"), exact + 'x')),
              QStringLiteral("Jpeg file is too large: ") + path(QStringLiteral("over.JPG")));
    // The name says JPEG, but the content does not pass the frame header reader.
    EXPECT_EQ(placeError(file(QStringLiteral("text.jpg"), "not a picture")),
              QStringLiteral("Missing or incorrect image file: ") + path(QStringLiteral("text.jpg")));
    // A missing file gets the same message as an unreadable one.
    EXPECT_EQ(placeError(path(QStringLiteral("missing.jpg"))),
              QStringLiteral("Missing or incorrect image file: ") + path(QStringLiteral("missing.jpg")));
}

TEST_F(PdfImages, TypeComesFromTheFileNamesLastDot)
{
    const QByteArray png = makePng(PngShape());
    // The folder name holds a dot, so a name-based type must look only after the last slash.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("v1.2")));
    // A dot in the folder does not make a type.
    EXPECT_EQ(placeError(file(QStringLiteral("v1.2/picture"), png)),
              QStringLiteral("Image file has no extension and no type was specified: ")
                  + path(QStringLiteral("v1.2/picture")));
    // An explicit type in upper case is accepted for a name without an extension.
    EXPECT_EQ(placeError(path(QStringLiteral("v1.2/picture")), QStringLiteral("PNG")), QString());
    // The type comes from the last dot: "chart.2024.png" is a PNG.
    EXPECT_EQ(placeError(file(QStringLiteral("v1.2/chart.2024.png"), png)), QString());
    // The name decides the type before the content is looked at: PNG bytes named .gif are refused.
    EXPECT_EQ(placeError(file(QStringLiteral("logo.gif"), png)), QStringLiteral("Unsupported image file type: gif"));
    // An explicit type wins over the extension.
    EXPECT_EQ(placeError(file(QStringLiteral("logo.png"), png), QStringLiteral("bmp")),
              QStringLiteral("Unsupported image file type: bmp"));
}

TEST_F(PdfImages, PlacementAndReuse)
{
    file(QStringLiteral("wide.png"), makePng(shape([](PngShape &s) { s.width = 200; s.height = 100; })));
    auto pdf = openPdf();
    const quint32 mark = pdf->mark();
    // Height 0 takes the aspect ratio: 50*100/200 = 25. In the matrix, y becomes -(20+25) = -45.
    pdf->IMAGE(QStringLiteral("wide.png"), 10, 20, 50);                   // from the image folder
    // The full path and the bare name reach the same entry, so the "jpg" type is not applied.
    // Given both sizes, y is -(2+40) = -42.
    pdf->IMAGE(path(QStringLiteral("wide.png")), 1.5f, 2, 30, 40, QStringLiteral("jpg")); // the same picture: type ignored
    // With both sizes 0 the matrix keeps zero sizes; no size is derived.
    pdf->IMAGE(QStringLiteral("wide.png"), 0, 0, 0, 0);
    EXPECT_EQ(pdf->linesSince(mark), (QList<QByteArray>{"q 50 0 0 25 10 -45 cm /I1 Do Q",
                                                        "q 30 0 0 40 1.5 -42 cm /I1 Do Q",
                                                        "q 0 0 0 0 0 -0 cm /I1 Do Q"}));
    EXPECT_EQ(pdf->AIMAGES.size(), 1);
    EXPECT_DOUBLE_EQ(pdf->GETX(), 10); // the position does not move
    pdf->CLOSE();
    const QByteArray doc = pdf->documentBytes();
    // Three placements write one image object.
    EXPECT_EQ(doc.count("/Subtype /Image"), 1);
    EXPECT_TRUE(doc.contains("/I1 5 0 R\n"));
}

TEST_F(PdfImages, PngDictionaries)
{
    struct Case
    {
        PngShape shape;
        const char *colorSpace;
        const char *parms;
        QByteArray mask;
    };
    // RGB tRNS holds three 16-bit samples (1, 2, 256), each written as a range of itself. Grey
    // 0x00ff gives "255 255 ". In the first palette case index 2 is fully transparent, giving "2 2
    // ". The last case has no zero entry and gets no mask.
    const Case cases[] = {
        {shape([](PngShape &s) { s.colorType = 2; s.trns = QByteArray("\x00\x01\x00\x02\x01\x00", 6); }), "DeviceRGB",
         "/DecodeParms << /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 2 >>", "1 1 2 2 256 256"},
        {shape([](PngShape &s) { s.colorType = 0; s.trns = QByteArray("\x00\xff", 2); }), "DeviceGray",
         "/DecodeParms << /Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 2 >>", "255 255 "},
        {shape([](PngShape &s) { s.depth = 8; s.colorType = 3; s.trns = QByteArray("\xff\x80\x00", 3); }), "Indexed",
         "/DecodeParms << /Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 2 >>", "2 2 "},
        {shape([](PngShape &s) { s.colorType = 3; s.trns = QByteArray("\xff\x80", 2); }), "Indexed",
         "/DecodeParms << /Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 2 >>", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colorSpace);
        auto pdf = openPdf();
        pdf->IMAGE(file(QStringLiteral("p.png"), makePng(c.shape)), 0, 0, 10);
        ASSERT_EQ(pdf->AIMAGES.size(), 1);
        const auto &image = pdf->AIMAGES.first();
        EXPECT_EQ(image.colorSpace, QString::fromLatin1(c.colorSpace));
        EXPECT_EQ(image.decodeParms, QByteArray(c.parms));
        EXPECT_EQ(image.transparency, c.mask);
        EXPECT_EQ(image.filter, QStringLiteral("FlateDecode"));
        // The two IDAT chunks joined: one zlib stream.
        ASSERT_GE(image.data.size(), 2);
        // 0x78 starts the zlib header, which only the first IDAT holds, so the data begins with
        // the first chunk.
        EXPECT_EQ(quint8(image.data.at(0)), 0x78);
    }
}

TEST_F(PdfImages, PngErrors)
{
    const auto png = [&](const char *name, const QByteArray &bytes) { return file(QString::fromLatin1(name), bytes); };
    QByteArray wrongFirst = makePng(PngShape());
    // Bytes 12..15 are the first chunk's type, after the 8-byte signature and 4-byte length.
    wrongFirst.replace(12, 4, "IHDX");
    struct Case
    {
        QString file;
        const char *message;
    };
    const Case cases[] = {
        {path(QStringLiteral("none.png")), "Can't Open Image file: "},
        {png("sig.png", "\x89PNX\r\n\x1a\n0000IHDR"), "Not a PNG file: "},
        {png("ihdr.png", wrongFirst), "Incorrect PNG file: "},
        {png("deep.png", makePng(shape([](PngShape &s) { s.depth = 16; }))), "16-bit depth not supported: "},
        {png("alpha.png", makePng(shape([](PngShape &s) { s.colorType = 6; }))), "Alpha channel not supported: "},
        {png("greyalpha.png", makePng(shape([](PngShape &s) { s.colorType = 4; }))), "Alpha channel not supported: "},
        {png("comp.png", makePng(shape([](PngShape &s) { s.compression = 1; }))), "Unknown compression method: "},
        {png("filter.png", makePng(shape([](PngShape &s) { s.filter = 1; }))), "Unknown filter method: "},
        {png("inter.png", makePng(shape([](PngShape &s) { s.interlace = 1; }))), "Interlacing not supported: "},
        {png("nopal.png", makePng(shape([](PngShape &s) { s.colorType = 3; s.withPalette = false; }))), "Missing palette in: "},
        {png("cut.png", makePng(shape([](PngShape &s) { s.withEnd = false; }))), "Incorrect PNG file: "},
        {png("short.png", makePng(PngShape()).left(40)), "Incorrect PNG file: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(placeError(c.file), QString::fromLatin1(c.message) + c.file);
    }
}

TEST_F(PdfImages, DocumentWithPicturesPassesQpdfAndRenders)
{
    QImage rgb(40, 20, QImage::Format_RGB32);
    rgb.fill(QColor(0, 0, 255));
    QImage grey(40, 20, QImage::Format_Grayscale8);
    grey.fill(200);
    auto pdf = openPdf();
    pdf->IMAGE(file(QStringLiteral("blue.jpg"), makeJpeg(rgb)), 10, 10, 80);
    pdf->IMAGE(file(QStringLiteral("grey.jpg"), makeJpeg(grey)), 100, 10, 80);
    pdf->IMAGE(file(QStringLiteral("pal.png"), makePng(shape([](PngShape &s) { s.width = 4; s.height = 4; s.colorType = 3; }))), 10, 60, 40);
    pdf->IMAGE(file(QStringLiteral("rgb.png"), makePng(shape([](PngShape &s) { s.width = 4; s.height = 4; s.colorType = 2; }))), 60, 60, 40);
    pdf->IMAGE(path(QStringLiteral("blue.jpg")), 110, 60, 40);
    pdf->OUTPUT(path(QStringLiteral("pictures.pdf")));
    const QByteArray doc = pdf->documentBytes();
    // The palette object follows its image; the resource names skip it.
    EXPECT_TRUE(doc.contains("/ColorSpace [/Indexed /DeviceRGB 1 8 0 R]"));
    // pal.png is I3 (object 7) and its palette is object 8, so rgb.png is I4 at object 9.
    EXPECT_TRUE(doc.contains("/I1 5 0 R\n/I2 6 0 R\n/I3 7 0 R\n/I4 9 0 R\n"));

    const ToolResult check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path(QStringLiteral("pictures.pdf"))});
    // FAIL rather than skip: a missing tool fails the test.
    if (!check.found)
        FAIL() << "qpdf is not installed (tools/deps.sh installs it)";
    EXPECT_EQ(check.exitCode, 0) << check.out.constData() << check.err.constData();
    const ToolResult render = runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("36"),
                                                                   QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                                                   path(QStringLiteral("pictures.pdf")),
                                                                   path(QStringLiteral("pictures"))});
    if (!render.found)
        FAIL() << "pdftoppm is not installed (tools/deps.sh installs it)";
    ASSERT_EQ(render.exitCode, 0) << render.err.constData();
    EXPECT_TRUE(render.err.isEmpty()) << render.err.constData();
    const QImage page(path(QStringLiteral("pictures.png")));
    ASSERT_FALSE(page.isNull());
    // At 36 dpi a millimetre is about 1.42 pixels: the blue JPEG covers (10..90, 10..30) mm.
    const QColor blue = page.pixelColor(int(50 * 36 / 25.4), int(20 * 36 / 25.4));
    EXPECT_LT(blue.red(), 40);
    EXPECT_GT(blue.blue(), 200);
    // 140 mm lies inside the grey JPEG, placed from 100 to 180 mm.
    const QColor light = page.pixelColor(int(140 * 36 / 25.4), int(20 * 36 / 25.4));
    // The tolerance of 12 allows for JPEG loss around the fill value 200.
    EXPECT_NEAR(light.red(), 200, 12);
    EXPECT_NEAR(light.green(), 200, 12);
    // The indexed PNG's palette holds red and blue.
    const QColor indexed = page.pixelColor(int(15 * 36 / 25.4), int(65 * 36 / 25.4));
    EXPECT_TRUE(indexed.red() > 200 || indexed.blue() > 200) << indexed.name().toStdString();
}

TEST_F(PdfImages, PictureDataLargerThanOnePieceFailsWhenTheDocumentCloses)
{
    // Noise does not compress, so the data stays above the 65520 bytes of one piece.
    QByteArray noise(80000, '\0');
    // A fixed-seed linear congruential generator, so every run makes the same bytes. Only the top
    // byte is taken, as the low bits of such generators repeat quickly.
    quint32 x = 12345;
    for (char &c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    QByteArray png = makePng(PngShape());
    // Minus 4 takes in the length field of the first IDAT. left() keeps the signature, IHDR and
    // tEXt, dropping the original data and IEND.
    const qsizetype idat = png.indexOf("IDAT") - 4;
    png = png.left(idat) + chunk("IDAT", noise) + chunk("IEND", QByteArray());
    auto pdf = openPdf();
    // Placing succeeds; the noise is never inflated, and the size is only checked when the
    // document closes.
    pdf->IMAGE(file(QStringLiteral("big.png"), png), 0, 0, 10);
    EXPECT_THROW(pdf->CLOSE(), PdfError);
    EXPECT_EQ(pdfErrorText(), QStringLiteral("MDPDF error: Buffer size too large"));
}

TEST(PdfJpegInfo, GarbageNeverReadsPastTheEnd)
{
    quint32 x = 7;
    const QByteArray start = jpegHeader(8, 8, 3);
    for (int round = 0; round < 2000; ++round) {
        // Each round takes 2 to 21 bytes of a valid header plus 0 to 36 pseudo-random bytes, with
        // a fixed seed so runs repeat.
        QByteArray b = start.left(2 + round % 20);
        const int extra = round % 37;
        for (int i = 0; i < extra; ++i) {
            x = x * 1664525u + 1013904223u;
            b += char(x >> 24);
        }
        JpegInfo info;
        // When the reader accepts the bytes, the sizes it returns must be positive.
        if (readJpegInfo(b, &info)) {
            EXPECT_GT(info.width, 0);
            EXPECT_GT(info.height, 0);
        }
        FontWidthTable t{};
        // The same bytes go through the width parser. Its result is ignored; it only has to
        // return.
        applyFontWidths(b, t, nullptr);
    }
}

// A picture read with each of its reads failing once (EIO), as a USB stick or a network share refuses
// one read and answers the next: it is placed whole, as an undisturbed read places it, or refused
// naming the file and the cause, leaving no entry. A PNG longer than one read is never placed in part.
TEST_F(PdfImages, APictureThatCannotBeReadWholeIsRefusedWithTheCause)
{
    QByteArray png = makePng(PngShape());
    // A 100000-byte chunk is inserted before IEND (its last 12 bytes), so the PNG spans more than
    // one read.
    png.insert(png.size() - 12, chunk("zTXt", QByteArray(100000, 'x')));
    QByteArray jpeg = jpegHeader(20, 10, 3);
    // Padded to 60000 bytes, under the 65000-byte limit, so only a read failure can refuse it.
    jpeg += QByteArray(60000 - jpeg.size(), '\0');
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *refusal;
    } pictures[] = {{"buyuk.png", png, "Can't Open Image file: "}, {"buyuk.jpg", jpeg, "Missing or incorrect image file: "}};
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.name);
        const QString name = file(QString::fromLatin1(picture.name), picture.bytes);
        QByteArray data;
        QString error;
        const auto job = [&] {
            messages.clear();
            auto pdf = openPdf();
            data.clear();
            error.clear();
            try {
                pdf->IMAGE(name, 10, 10, 20);
                data = pdf->AIMAGES.first().data;
            } catch (const PdfError &e) {
                error = e.message();
                EXPECT_TRUE(pdf->AIMAGES.isEmpty());
            }
        };
        // The undisturbed run gives the reference data and the count of reads to fail one at a
        // time.
        const qint64 reads = test::readsOf([] {}, job);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QByteArray whole = data;
        ASSERT_FALSE(whole.isEmpty());
        ASSERT_GT(reads, 0);
        qint64 refusals = 0;
        test::eachReadFailing(reads, [] {}, job, [&](qint64 read) {
            SCOPED_TRACE(test::readTrace(read));
            if (error.isEmpty()) {
                EXPECT_EQ(data, whole);
                return;
            }
            ++refusals;
            EXPECT_EQ(error, QString::fromLatin1(picture.refusal) + name + QStringLiteral(": ") + readFailureCause(EIO));
        });
        // Every failed read must refuse the picture, never place it in part.
        EXPECT_EQ(refusals, reads);
    }
}
