// What an independent reader, unrtf, makes of a rich-text file: its HTML read back as runs of text,
// each with the paragraph alignment, font face and size in force where it stands.
#pragma once

#include "pdf_test_support.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTextDocumentFragment>

namespace vexo::test {

struct UnrtfRun
{
    QString text;
    QString alignment; // "left", "center", "right" or "justify"
    QString face;
    int points = 0; // whole points, as unrtf rounds them down
};

// Character references resolved; a named one through Qt's HTML reader.
inline QString unescapeHtml(const QString &text)
{
    static const QRegularExpression reference(QStringLiteral("&(#?\\w+);"));
    QString out;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        if (name.startsWith(u'#'))
            out += QChar(char16_t(name.mid(1).toUInt()));
        else
            out += QTextDocumentFragment::fromHtml(m.captured()).toRawText();
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// The runs of the body of unrtf's HTML. unrtf opens an alignment before a paragraph's text and ends
// the paragraph with "<br>"; it opens a face or a size where one changes and closes it where that
// change ends (at a group's end, say), so the face and size of a run are those of the innermost
// tags still open around it. Blank text is left out.
inline QList<UnrtfRun> unrtfRuns(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression name(QStringLiteral("^</?(\\w+)"));
    static const QRegularExpression face(QStringLiteral("face=\"([^\"]*)\""));
    static const QRegularExpression points(QStringLiteral("font-size:(\\d+)pt"));
    static const QRegularExpression bucket(QStringLiteral("<font size=\"(\\d)\""));
    static const QRegularExpression align(QStringLiteral("<div align=\"(\\w+)\""));
    static const int bucketPoints[] = {0, 8, 10, 12, 14, 18, 24};
    // The open tags, innermost last: the tag's name, and the face or size it set (or neither).
    struct Open
    {
        QString name;
        QString face;
        int points = 0;
    };
    QList<Open> open;
    QList<UnrtfRun> runs;
    QString alignment = QStringLiteral("left");
    const qsizetype body = html.indexOf(QStringLiteral("<body>"));
    qsizetype from = body < 0 ? 0 : body;
    auto addText = [&](qsizetype start, qsizetype end) {
        const QString text = unescapeHtml(html.mid(start, end - start).remove(u'\n'));
        if (text.trimmed().isEmpty())
            return;
        UnrtfRun run{text, alignment, QString(), 0};
        for (const Open &o : open) {
            if (!o.face.isEmpty())
                run.face = o.face;
            if (o.points)
                run.points = o.points;
        }
        runs.append(run);
    };
    for (auto it = tag.globalMatch(html, from); it.hasNext();) {
        const auto m = it.next();
        addText(from, m.capturedStart());
        from = m.capturedEnd();
        const QString t = m.captured();
        const QString tagName = name.match(t).captured(1).toLower();
        if (t == QStringLiteral("<br>")) {
            alignment = QStringLiteral("left");
            continue;
        }
        if (t == QStringLiteral("<center>")) {
            alignment = QStringLiteral("center");
        } else if (const auto a = align.match(t); a.hasMatch()) {
            alignment = a.captured(1);
        }
        if (t.startsWith(QStringLiteral("</"))) {
            for (qsizetype i = open.size() - 1; i >= 0; --i) {
                if (open[i].name == tagName) {
                    open.remove(i);
                    break;
                }
            }
            continue;
        }
        if (tagName.isEmpty() || t.endsWith(QStringLiteral("/>")))
            continue;
        Open o{tagName, QString(), 0};
        if (const auto f = face.match(t); f.hasMatch())
            o.face = f.captured(1);
        if (const auto p = points.match(t); p.hasMatch())
            o.points = p.captured(1).toInt();
        else if (const auto b = bucket.match(t); b.hasMatch())
            o.points = bucketPoints[qBound(0, b.captured(1).toInt(), 6)];
        open.append(o);
    }
    return runs;
}

// unrtf's runs of the file at `path`; empty, with `failure` set, when unrtf cannot read it.
inline QList<UnrtfRun> unrtfRunsOfFile(const QString &path, QString *failure)
{
    const ToolResult r = runTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    if (!r.found) {
        *failure = QStringLiteral("unrtf is not installed (tools/deps.sh installs it)");
        return {};
    }
    if (r.exitCode != 0) {
        *failure = QString::fromUtf8(r.err);
        return {};
    }
    return unrtfRuns(QString::fromUtf8(r.out));
}

} // namespace vexo::test
