/*
 * Tests the registry emulation, which keeps keys and values in a text file at the path given to
 * setRegistryFilePath. The file has sections named after the hive and key, holding "name"=value
 * lines. RegistryTest gives each test a fresh file in a temporary folder and clears the path
 * afterwards. Each CLASS_REGISTRY_ object holds a root and a trimmed working subkey, and each
 * call's relative subkey is joined to it. Calls return a result code that LASTERROR also keeps.
 * Writers take a lock file beside the registry file, and a read of a file whose last line was cut
 * short yields nothing and records a damage description.
 */
#include "child_process.h"
#include "file_opens.h"
#include "platform/cp1254_codec.h"
#include "platform/file_lock.h"
#include "shell/registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// The settings key used throughout; a later lookup spells it in other letter case to show that
// keys are matched without regard to case.
const QString kSettingsKey = QStringLiteral("Software\\Tarvex_Int\\VK6Setings");

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test before any registry call when the temporary folder could not be made.
        ASSERT_TRUE(m_dir.isValid());
        setRegistryFilePath(path());
    }
    // Clearing the path keeps later tests away from this fixture's file, whose folder
    // QTemporaryDir removes when the fixture ends.
    void TearDown() override { setRegistryFilePath(QString()); }

    QString path() const { return m_dir.filePath(QStringLiteral("registry.ini")); }
    QByteArray fileBytes() const
    {
        QFile f(path());
        // A missing or unreadable file reads as empty bytes, so tests can compare contents without
        // checking first that the file exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray &bytes) const
    {
        QFile f(path());
        // Truncate drops any earlier contents, so each case starts from exactly these bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
};

struct SubkeyCase
{
    const char *assigned;
    const char *stored;
};

TEST_F(RegistryTest, WorkingSubkeyLosesBlanksAndBackslashesAtBothEnds)
{
    // Blanks are trimmed first, then backslashes at both ends, but a subkey made only of
    // backslashes keeps one, so "\\\\" becomes "\\"; inner blanks stay.
    const SubkeyCase cases[] = {
        {"  \\Software\\Tarvex_Int\\VK6Setings\\\\  ", "Software\\Tarvex_Int\\VK6Setings"},
        {"\\", "\\"},
        {"\\\\", "\\"},
        {"\\\\\\a", "a"},
        {"", ""},
        {"   ", ""},
        {" a b ", "a b"},
    };
    for (const SubkeyCase &c : cases) {
        CLASS_REGISTRY_ reg;
        // With an argument WORKING_SUBKEY stores and returns the trimmed form; without one it
        // returns what was stored.
        EXPECT_EQ(reg.WORKING_SUBKEY(QString::fromLatin1(c.assigned)), QString::fromLatin1(c.stored)) << c.assigned;
        EXPECT_EQ(reg.WORKING_SUBKEY(), QString::fromLatin1(c.stored));
    }
}

TEST_F(RegistryTest, FullSubkeyJoinsTheRelativeSubkeyToTheWorkingOne)
{
    CLASS_REGISTRY_ reg;
    reg.WORKING_SUBKEY(kSettingsKey);
    EXPECT_EQ(reg.BUILD_FULL_SUBKEY(QStringLiteral("\\Extra\\")), kSettingsKey + QStringLiteral("\\Extra"));
    EXPECT_EQ(reg.BUILD_FULL_SUBKEY(QString()), kSettingsKey);
    EXPECT_EQ(reg.BUILD_FULL_SUBKEY(QStringLiteral("\\")), kSettingsKey);
    EXPECT_EQ(reg.BUILD_FULL_SUBKEY(QStringLiteral("  \\\\ ")), kSettingsKey);

    CLASS_REGISTRY_ single;
    single.WORKING_SUBKEY(QStringLiteral("\\"));
    // A lone-backslash working subkey comes back as is for an empty or lone-backslash relative
    // part, and an empty working subkey yields the relative part alone.
    EXPECT_EQ(single.BUILD_FULL_SUBKEY(QString()), QStringLiteral("\\"));
    EXPECT_EQ(single.BUILD_FULL_SUBKEY(QStringLiteral("\\")), QStringLiteral("\\"));

    CLASS_REGISTRY_ empty;
    EXPECT_EQ(empty.BUILD_FULL_SUBKEY(QStringLiteral("A\\B")), QStringLiteral("A\\B"));
    EXPECT_EQ(empty.BUILD_FULL_SUBKEY(QString()), QString());
}

TEST_F(RegistryTest, RootKeysFollowTheirClasses)
{
    CLASS_REGISTRY_ base;
    // A plain CLASS_REGISTRY_ starts at HKEY_LOCAL_MACHINE with no error recorded.
    EXPECT_EQ(base.HKEY(), quint32(HKEY_LOCAL_MACHINE));
    EXPECT_EQ(base.LASTERROR(), 0);
    // HKEY(root) sets and returns the root for each of these six roots.
    for (quint32 root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
                         HKEY_CURRENT_CONFIG, HKEY_DYN_DATA})
        EXPECT_EQ(base.HKEY(root), root);
    // HKEY_CURRENT_USER is set first so the checks show that HKEY_PERFORMANCE_DATA or an unknown
    // number falls back to HKEY_LOCAL_MACHINE rather than keeping the previous root.
    base.HKEY(HKEY_CURRENT_USER);
    EXPECT_EQ(base.HKEY(HKEY_PERFORMANCE_DATA), quint32(HKEY_LOCAL_MACHINE));
    base.HKEY(HKEY_CURRENT_USER);
    EXPECT_EQ(base.HKEY(0x12345u), quint32(HKEY_LOCAL_MACHINE));

    // A hive class stays on its own root: setting another one, even through a base-class
    // reference, leaves HKEY_CLASSES_ROOT.
    CLASS_HKCR hkcr;
    EXPECT_EQ(hkcr.HKEY(), quint32(HKEY_CLASSES_ROOT));
    EXPECT_EQ(hkcr.HKEY(HKEY_CURRENT_USER), quint32(HKEY_CLASSES_ROOT));
    CLASS_REGISTRY_ &asBase = hkcr;
    asBase.HKEY(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(hkcr.HKEY(), quint32(HKEY_CLASSES_ROOT));
    EXPECT_EQ(CLASS_HKCU().HKEY(), quint32(HKEY_CURRENT_USER));
    CLASS_HKLM hklm;
    EXPECT_EQ(hklm.HKEY(HKEY_CLASSES_ROOT), quint32(HKEY_LOCAL_MACHINE));
}

TEST_F(RegistryTest, HivesAreSeparate)
{
    CLASS_HKCU user;
    user.WORKING_SUBKEY(kSettingsKey);
    // The same subkey written under HKEY_CURRENT_USER is not found under HKEY_LOCAL_MACHINE, which
    // reports file-not-found.
    ASSERT_EQ(user.WRITESTRING(QString(), QStringLiteral("VKpath"), QStringLiteral("/home/u")), 0);
    CLASS_HKLM machine;
    machine.WORKING_SUBKEY(kSettingsKey);
    EXPECT_EQ(machine.GETSTRING(QString(), QStringLiteral("VKpath")), QString());
    EXPECT_EQ(machine.LASTERROR(), REG_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(user.GETSTRING(QString(), QStringLiteral("VKpath")), QStringLiteral("/home/u"));
    EXPECT_EQ(user.LASTERROR(), 0);
}

TEST_F(RegistryTest, GetStringAnswersOnlyTextValuesAndReportsMissingOnes)
{
    CLASS_HKLM reg;
    reg.WORKING_SUBKEY(kSettingsKey);
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("VKpath")), QString());
    EXPECT_EQ(reg.LASTERROR(), REG_ERROR_FILE_NOT_FOUND) << "missing key";

    // writeValue stores a typed RegValue directly, here an ExpandString that GETSTRING will not
    // hand back.
    RegValue expand;
    expand.type = RegType::ExpandString;
    expand.text = QStringLiteral("%HOME%/VEXO");
    ASSERT_EQ(reg.writeValue(QString(), QStringLiteral("Expand"), expand), 0);
    ASSERT_EQ(reg.WRITEINT(QString(), QStringLiteral("Number"), 12), 0);
    ASSERT_EQ(reg.WRITESTRING(QString(), QStringLiteral("Blanks"), QStringLiteral("  /opt/vexo   ")), 0);

    // GETSTRING gives text only for plain string values; other types read empty with LASTERROR 0,
    // so an empty result with 0 does not tell such a value from an empty string.
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("Expand")), QString());
    EXPECT_EQ(reg.LASTERROR(), 0) << "an expandable text is no plain text, but the read succeeds";
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("Number")), QString());
    EXPECT_EQ(reg.LASTERROR(), 0);
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("Missing")), QString());
    EXPECT_EQ(reg.LASTERROR(), REG_ERROR_FILE_NOT_FOUND) << "missing value";
    // A round trip drops the trailing blanks and keeps the leading ones: "  /opt/vexo   " comes
    // back as "  /opt/vexo".
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("Blanks")), QStringLiteral("  /opt/vexo"));
    EXPECT_EQ(reg.LASTERROR(), 0);
    // Value names are found without regard to case, as keys are.
    CLASS_HKLM other;
    other.WORKING_SUBKEY(QStringLiteral("SOFTWARE\\tarvex_int\\vk6setings"));
    EXPECT_EQ(other.GETSTRING(QString(), QStringLiteral("BLANKS")), QStringLiteral("  /opt/vexo"));
}

TEST_F(RegistryTest, TextsAreCutAtTheWriteLimitAndTooLongValuesAreNotRead)
{
    CLASS_HKLM reg;
    reg.WORKING_SUBKEY(kSettingsKey);
    const QString long3000(3000, u'x');
    // The write creates New and New\\Deeper on the way, and the 3,000-character text is stored cut
    // to 2,046 characters.
    ASSERT_EQ(reg.WRITESTRING(QStringLiteral("New\\Deeper"), QStringLiteral("Long"), long3000), 0);
    EXPECT_EQ(reg.GETSTRING(QStringLiteral("New\\Deeper"), QStringLiteral("Long")), QString(2046, u'x'));
    // GET_SUBKEY_VALUENAMES lists the subkeys of the given key, here Deeper under New.
    EXPECT_EQ(reg.GET_SUBKEY_VALUENAMES(QStringLiteral("New")), QStringList{QStringLiteral("Deeper")});

    // Longer values can only come from outside; 2,047 characters and the zero fill the 2,048 bytes.
    RegValue v;
    v.type = RegType::String;
    v.text = QString(2047, u'y');
    // writeValue is not held to the 2,046-character write limit, so longer values can be made this
    // way.
    reg.writeValue(QString(), QStringLiteral("Fits"), v);
    v.text = QString(2048, u'z');
    reg.writeValue(QString(), QStringLiteral("TooLong"), v);
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("Fits")).size(), 2047);
    EXPECT_EQ(reg.LASTERROR(), 0);
    // One character past the 2,047 that fit is too long to read: the read gives an empty string
    // and REG_ERROR_MORE_DATA.
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("TooLong")), QString());
    EXPECT_EQ(reg.LASTERROR(), REG_ERROR_MORE_DATA);
}

TEST_F(RegistryTest, GetIntAnswersOnlyNumbers)
{
    CLASS_HKLM reg;
    reg.WORKING_SUBKEY(kSettingsKey);
    // 0xFFFFFFFF checks that the top of the unsigned 32-bit range comes back unchanged.
    reg.WRITEINT(QString(), QStringLiteral("Count"), 0xFFFFFFFFu);
    reg.WRITESTRING(QString(), QStringLiteral("Short"), QStringLiteral("12"));
    reg.WRITESTRING(QString(), QStringLiteral("Text"), QStringLiteral("12345"));
    EXPECT_EQ(reg.GETINT(QString(), QStringLiteral("Count")), 0xFFFFFFFFu);
    EXPECT_EQ(reg.LASTERROR(), 0);
    // "12" with its zero takes three bytes and fits the four-byte buffer, so the read succeeds but
    // gives 0 because the value is no number; "12345" needs six bytes and fails.
    EXPECT_EQ(reg.GETINT(QString(), QStringLiteral("Short")), 0u);
    EXPECT_EQ(reg.LASTERROR(), 0);
    EXPECT_EQ(reg.GETINT(QString(), QStringLiteral("Text")), 0u);
    EXPECT_EQ(reg.LASTERROR(), REG_ERROR_MORE_DATA) << "six bytes do not fit the four-byte buffer";
    EXPECT_EQ(reg.GETINT(QString(), QStringLiteral("None")), 0u);
    EXPECT_EQ(reg.LASTERROR(), REG_ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, KeysAreCreatedListedAndDeletedAsWindowsDoes)
{
    CLASS_HKCU reg;
    reg.WORKING_SUBKEY(QStringLiteral("Software\\Test"));
    // Reading a key that does not yet exist gives an empty list and file-not-found.
    EXPECT_EQ(reg.GET_SUBKEY_VALUENAMES(QString()), QStringList());
    EXPECT_EQ(reg.LASTERROR(), REG_ERROR_FILE_NOT_FOUND);

    // Both calls make keys relative to the working subkey, along with any missing parents such as
    // Alpha; an existing key named in other letter case is opened rather than made twice.
    EXPECT_EQ(reg.CREATEKEY(QStringLiteral("beta")), 0);
    EXPECT_EQ(reg.CREATESUBKEY(QStringLiteral("Alpha\\Inner")), 0);
    EXPECT_EQ(reg.CREATEKEY(QStringLiteral("BETA")), 0) << "an existing key is opened";
    reg.WRITESTRING(QString(), QStringLiteral("AValueNotAKey"), QStringLiteral("x"));
    // Alpha is listed before beta although beta was made first, and the value is left out.
    EXPECT_EQ(reg.GET_SUBKEY_VALUENAMES(QString()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(reg.LASTERROR(), 0) << "the end of the list counts as success";

    // A key that still has a subkey cannot be deleted, so keys go from the innermost out; a second
    // delete reports file-not-found in both the result and LASTERROR.
    EXPECT_EQ(reg.DELETESUBKEY(QStringLiteral("Alpha")), REG_ERROR_ACCESS_DENIED) << "it has a subkey";
    EXPECT_EQ(reg.DELETESUBKEY(QStringLiteral("Alpha\\Inner")), 0);
    EXPECT_EQ(reg.DELETESUBKEY(QStringLiteral("Alpha")), 0);
    EXPECT_EQ(reg.DELETESUBKEY(QStringLiteral("Alpha")), REG_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reg.LASTERROR(), REG_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reg.GET_SUBKEY_VALUENAMES(QString()), QStringList{QStringLiteral("beta")});

    // DELETEVALUE matches the name without regard to case, so the later delete by the exact name
    // finds nothing; deleting in a missing key also reports file-not-found.
    EXPECT_EQ(reg.DELETEVALUE(QString(), QStringLiteral("avaluenotakey")), 0);
    EXPECT_EQ(reg.DELETEVALUENAME(QString(), QStringLiteral("AValueNotAKey")), REG_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reg.DELETEVALUE(QStringLiteral("Nowhere"), QStringLiteral("x")), REG_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reg.FLUSH(), 0);

    CLASS_HKCU root;
    // A fresh object's empty subkey names the hive root itself.
    EXPECT_EQ(root.DELETESUBKEY(QString()), REG_ERROR_ACCESS_DENIED) << "a hive is never deleted";
    CLASS_HKCU bad;
    // A lone-backslash working subkey, or a relative one with an empty segment such as "a\\\\b",
    // is refused with REG_ERROR_BAD_PATHNAME.
    bad.WORKING_SUBKEY(QStringLiteral("\\"));
    EXPECT_EQ(bad.WRITESTRING(QString(), QStringLiteral("x"), QStringLiteral("y")), REG_ERROR_BAD_PATHNAME);
    EXPECT_EQ(bad.CREATEKEY(QStringLiteral("a\\\\b")), REG_ERROR_BAD_PATHNAME);
}

TEST_F(RegistryTest, TheFileKeepsEveryCharacterAndIsUtf8)
{
    CLASS_HKLM reg;
    reg.WORKING_SUBKEY(kSettingsKey);
    // Quotes, backslashes, a tab, Turkish letters, a line break and a control character all
    // survive the file; only the trailing blank is lost, as in the round trip above.
    const QString tricky = QStringLiteral("\"C:\\Prog \"Files\"\\\tŞİĞÜÖÇ şığüöç\nline2\x01 ");
    ASSERT_EQ(reg.WRITESTRING(QString(), QStringLiteral("Tricky \"name\""), tricky), 0);
    // An empty value name is the default value and is written as @, while a value really named "@"
    // is written quoted, so the two stay apart.
    ASSERT_EQ(reg.WRITESTRING(QString(), QString(), QStringLiteral("default")), 0);
    ASSERT_EQ(reg.WRITESTRING(QString(), QStringLiteral("@"), QStringLiteral("at")), 0);
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("Tricky \"name\"")), tricky.chopped(1));
    EXPECT_EQ(reg.GETSTRING(QString(), QString()), QStringLiteral("default"));
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("@")), QStringLiteral("at"));

    const QByteArray bytes = fileBytes();
    EXPECT_TRUE(bytes.contains("[HKEY_LOCAL_MACHINE\\Software\\Tarvex_Int\\VK6Setings]"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("ŞİĞÜÖÇ").toUtf8()));
    EXPECT_TRUE(bytes.contains("@=\"default\""));
    EXPECT_TRUE(bytes.contains("\"@\"=\"at\""));
    EXPECT_TRUE(bytes.contains("[HKEY_LOCAL_MACHINE\\Software]")) << "every ancestor key is a section";
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".lock"))) << "the lock is given back";
}

TEST_F(RegistryTest, HandWrittenFilesAreRead)
{
    // A hand-made file with CR LF ends, a comment line, blanks around "=", a hex value, an
    // uppercase EXPAND type, a repeated value name, and a second section that differs only in case
    // whose last value is Windows-1254 bytes.
    QByteArray text =
        "; written by hand\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Tarvex_Int\\VK6Setings]\r\n"
        "\"VKpath\" = \"C:\\Program Files\\VEXO\"\r\n"
        "\"VKlstrt\"=\"1\"\r\n"
        "\"Odd\"=hex:01,02,03,04,05\r\n"
        "\"Count\"=dword:0000002a\r\n"
        "\"Exp\"=EXPAND:\"%HOME%\"\r\n"
        "\"VKlstrt\"=\"0\"\r\n"
        "[hkey_local_machine\\software\\tarvex_int\\vk6setings]\r\n"
        "\"VKlogo\"=\"";
    text += Cp1254Codec::encode(QStringLiteral("Ağaç"));
    text += "\"\r\n";
    writeFile(text);

    CLASS_HKLM reg;
    reg.WORKING_SUBKEY(kSettingsKey);
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("VKpath")), QStringLiteral("C:\\Program Files\\VEXO"))
        << "a backslash before a letter stays";
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("VKlstrt")), QStringLiteral("0")) << "the later line wins";
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("VKlogo")), QStringLiteral("Ağaç"))
        << "a file that is not UTF-8 is read as Windows-1254; equal sections are one key";
    // dword digits are hexadecimal: 0000002a reads as 42.
    EXPECT_EQ(reg.GETINT(QString(), QStringLiteral("Count")), 42u);
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("Exp")), QString());
    EXPECT_EQ(reg.LASTERROR(), 0);
    // The hex value is kept in the file but is never read as text.
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("Odd")), QString());

    // A change rewrites the file; values of a type the program does not know survive it.
    ASSERT_EQ(reg.WRITESTRING(QString(), QStringLiteral("VKldlg"), QStringLiteral("1")), 0);
    EXPECT_TRUE(fileBytes().contains("\"Odd\"=hex:01,02,03,04,05"));
    // The Windows-1254 text still reads the same after the file has been rewritten.
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("VKlogo")), QStringLiteral("Ağaç"));
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("VKpath")), QStringLiteral("C:\\Program Files\\VEXO"));
}

// A last line without its line end (an editor that ends the file so) is whole when its own form
// shows its end: a comment, a section's closing bracket, a value's closing quote, a number's eight
// digits. One that shows none is what a write cut short leaves, and the file is damage as before.
TEST_F(RegistryTest, ALastLineWithoutItsLineEndIsWholeWhenItsFormShowsItsEnd)
{
    // Each case is the file's third line, written with no line end; whole tells whether the file
    // must still read normally.
    const struct
    {
        const char *last;
        bool whole;
    } cases[] = {
        {"\"VKlogo\"=\"0\"", true},
        {"  \"VKlogo\" = \"0\"  ", true},
        {"\"Tricky \\\"q\\\"\"=\"a\\\"b\"", true},
        {"@=\"default\"", true},
        {"\"Exp\"=expand:\"%HOME%\"", true},
        {"\"Exp\"=EXPAND:\"%HOME%\"", true},
        {"\"Count\"=dword:0000002a", true},
        {"\"Count\"=DWORD:0000002A", true},
        {"[HKEY_LOCAL_MACHINE\\Software\\Other]", true},
        {"; a comment", true},
        {"# a comment", true},
        {"\"VKlogo\"=\"0", false},
        {"\"VKlogo\"=\"", false},
        {"\"VKlogo\"=", false},
        {"\"VKlogo\"", false},
        {"\"VKlo", false},
        {"\"Exp\"=expand:\"%HO", false},
        {"\"Exp\"=expan", false},
        {"\"Count\"=dword:0000002", false},
        {"\"Count\"=dword:0000", false},
        {"\"Count\"=dword:", false},
        {"\"Odd\"=hex:01,02", false},
        {"[HKEY_LOCAL_MACHINE\\Software", false},
    };
    // Every case runs after both LF and CR LF lines, so the cut-line check must not depend on
    // which ending the earlier lines use.
    for (const char *eol : {"\n", "\r\n"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.last) + (eol[0] == '\r' ? " after CR LF lines" : " after LF lines"));
            const QByteArray bytes = QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Tarvex_Int\\VK6Setings]") + eol
                                     + "\"VKpath\"=\"/opt/vexo\"" + eol + c.last;
            writeFile(bytes);
            CLASS_HKLM reg;
            reg.WORKING_SUBKEY(kSettingsKey);
            // With a damaged file even VKpath, on the intact second line, reads empty, and
            // registryReadDamage holds a description instead of staying empty.
            const QString path = reg.GETSTRING(QString(), QStringLiteral("VKpath"));
            if (c.whole) {
                EXPECT_EQ(path, QStringLiteral("/opt/vexo"));
                EXPECT_EQ(reg.LASTERROR(), 0);
                EXPECT_TRUE(registryReadDamage().isEmpty()) << registryReadDamage().toStdString();
            } else {
                EXPECT_EQ(path, QString());
                EXPECT_TRUE(registryReadDamage().startsWith(QStringLiteral("dosya 3. satırın ortasında bitiyor")))
                    << registryReadDamage().toStdString();
            }
            EXPECT_EQ(fileBytes(), bytes) << "a read changes nothing";
        }
    }
}

TEST_F(RegistryTest, AFolderThatCannotBeMadeFailsTheWriteAndLeavesTheReadsNeutral)
{
    // A plain file stands where the registry folder should go, so that folder cannot be made.
    QFile blocker(m_dir.filePath(QStringLiteral("not_a_folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setRegistryFilePath(m_dir.filePath(QStringLiteral("not_a_folder/registry.ini")));
    CLASS_HKLM reg;
    reg.WORKING_SUBKEY(kSettingsKey);
    // The write fails with a nonzero code that LASTERROR also keeps, and a read then just finds
    // nothing.
    EXPECT_NE(reg.WRITESTRING(QString(), QStringLiteral("VKpath"), QStringLiteral("/x")), 0);
    EXPECT_NE(reg.LASTERROR(), 0);
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("VKpath")), QString());
}

TEST_F(RegistryTest, TheRegisteredPdfViewerIsFoundByFileTypeOrTheReaderKey)
{
    // With no file type and no reader key registered the lookup gives an empty string.
    EXPECT_EQ(COMMPATHANDEXE(QStringLiteral(".pdf")), QString()) << "nothing registered";

    CLASS_HKCR reg;
    // Written under HKEY_CLASSES_ROOT; while .pdf has no file type the AcroRD32.EXE key's Read
    // command is used, and only its quoted program path is returned, without the arguments.
    reg.WRITESTRING(QStringLiteral("Applications\\AcroRD32.EXE\\Shell\\Read\\Command"), QString(),
                    QStringLiteral("\"/opt/Reader/AcroRd32\" /s \"%1\""));
    EXPECT_EQ(COMMPATHANDEXE(QStringLiteral(".pdf")), QStringLiteral("/opt/Reader/AcroRd32"))
        << "no file type: the reader's key";

    // Once .pdf names a file type, that type's Open command alone decides, so without one the
    // answer is empty although the reader key is still there.
    reg.WRITESTRING(QStringLiteral(".pdf"), QString(), QStringLiteral("PdfDocument"));
    EXPECT_EQ(COMMPATHANDEXE(QStringLiteral(".pdf")), QString()) << "a file type without a command";
    reg.WRITESTRING(QStringLiteral("PdfDocument\\Shell\\Open\\Command"), QString(),
                    QStringLiteral("/usr/bin/evince %1"));
    EXPECT_EQ(COMMPATHANDEXE(QStringLiteral(".pdf")), QStringLiteral("/usr/bin/evince %1"))
        << "an unquoted command is taken whole";
}

} // namespace

namespace {

// The writers' lock dies with its holder: a lock file that a writer killed at any moment left behind
// (empty, or holding any number) keeps no later writer waiting, while a living writer is waited for.
TEST_F(RegistryTest, ALockFileLeftByAKilledWriterKeepsNobodyWaiting)
{
    // The lock file is the registry file's path with ".lock" added.
    const QString lock = path() + QStringLiteral(".lock");
    const struct
    {
        const char *what;
        QByteArray bytes;
    } left[] = {
        {"empty", {}},
        {"a living process's number", QByteArray::number(qint64(::getppid())) + "\nVEXO_Zud\nhost\n"},
        {"garbage", QByteArray("\xff\x00\x01zz", 5)},
    };
    CLASS_HKLM reg;
    reg.WORKING_SUBKEY(kSettingsKey);
    for (const auto &l : left) {
        SCOPED_TRACE(l.what);
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(l.bytes), l.bytes.size());
        f.close();
        // take() gives how many times the lock file was opened while watched, which counts the
        // writer's tries.
        test::FileOpens opens(QFileInfo(lock).path(), QFileInfo(lock).fileName());
        ASSERT_TRUE(opens.isWatching());
        // Each leftover is overwritten at once by a write returning 0, and the read then gives the
        // new value back.
        EXPECT_EQ(reg.WRITESTRING(QString(), QStringLiteral("VKpath"), QString::fromLatin1(l.what)), 0);
        EXPECT_EQ(opens.take(), 1) << "the lock taken at the first try: written at once";
        EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("VKpath")), QString::fromLatin1(l.what));
        EXPECT_FALSE(QFile::exists(lock)) << "the lock is given back";
    }

    // A writer at work in another process is waited for: it holds the lock 300 ms, all of them
    // after the timer starts.
    QElapsedTimer timer;
    // Started before the child, so the child's full 300 ms hold falls inside the measured time.
    timer.start();
    // A positive result is the child that waitChild waits for below; the lambda runs in that child
    // and reports whether it took the lock.
    const int writer = test::startHoldingChild(
        [&] {
            static FileLock held; // the child's own, kept until it ends
            return held.take(lock) == FileLock::Outcome::Taken;
        },
        300);
    ASSERT_GT(writer, 0);
    test::FileOpens opens(QFileInfo(lock).path(), QFileInfo(lock).fileName());
    ASSERT_TRUE(opens.isWatching());
    // The write blocks until the child lets go and tries the lock again meanwhile, so it takes at
    // least 300 ms and opens the lock file more than once.
    EXPECT_EQ(reg.WRITESTRING(QString(), QStringLiteral("VKpath"), QStringLiteral("after")), 0);
    EXPECT_GE(timer.elapsed(), 300) << "it waited for the writer";
    EXPECT_GT(opens.take(), 1) << "and tried the lock again while it waited";
    EXPECT_EQ(test::waitChild(writer), 0);
    EXPECT_EQ(reg.GETSTRING(QString(), QStringLiteral("VKpath")), QStringLiteral("after"));
}

} // namespace
