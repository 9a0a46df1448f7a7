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
// the paragraph with "<br>"; it opens a face or size where one changes. Blank text is left out.
inline QList<UnrtfRun> unrtfRuns(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression face(QStringLiteral("face=\"([^\"]*)\""));
    static const QRegularExpression points(QStringLiteral("font-size:(\\d+)pt"));
    static const QRegularExpression bucket(QStringLiteral("<font size=\"(\\d)\""));
    static const QRegularExpression align(QStringLiteral("<div align=\"(\\w+)\""));
    static const int bucketPoints[] = {0, 8, 10, 12, 14, 18, 24};
    QList<UnrtfRun> runs;
    UnrtfRun now{QString(), QStringLiteral("left"), QString(), 0};
    const qsizetype body = html.indexOf(QStringLiteral("<body>"));
    qsizetype from = body < 0 ? 0 : body;
    auto addText = [&](qsizetype start, qsizetype end) {
        const QString text = unescapeHtml(html.mid(start, end - start).remove(u'\n'));
        if (text.trimmed().isEmpty())
            return;
        UnrtfRun run = now;
        run.text = text;
        runs.append(run);
    };
    for (auto it = tag.globalMatch(html, from); it.hasNext();) {
        const auto m = it.next();
        addText(from, m.capturedStart());
        from = m.capturedEnd();
        const QString t = m.captured();
        if (t == QStringLiteral("<br>")) {
            now.alignment = QStringLiteral("left");
        } else if (t == QStringLiteral("<center>")) {
            now.alignment = QStringLiteral("center");
        } else if (const auto a = align.match(t); a.hasMatch()) {
            now.alignment = a.captured(1);
        } else if (const auto f = face.match(t); f.hasMatch()) {
            now.face = f.captured(1);
        } else if (const auto p = points.match(t); p.hasMatch()) {
            now.points = p.captured(1).toInt();
        } else if (const auto b = bucket.match(t); b.hasMatch()) {
            now.points = bucketPoints[qBound(0, b.captured(1).toInt(), 6)];
        }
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
