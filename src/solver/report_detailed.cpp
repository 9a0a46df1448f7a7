#include "solver/report_detailed.h"

#include "solver/entry_prices.h"

#include "platform/clock.h"
#include "problem/number_text.h"
#include "problem/report_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexo {

namespace {

QString blanks(int n)
{
    return QString(n, u' ');
}

QString dashes(int n)
{
    return QString(n, u'-');
}

QString trimmedRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

QString right11(const QString &s)
{
    return s.rightJustified(11);
}

// The price below which a left-out ingredient would enter; one that did not settle sorts last.
double maximumPrice(const ReportInput::Column &c)
{
    return std::isnan(c.entryPrice) ? -std::numeric_limits<double>::infinity() : c.entryPrice.value();
}

// How far the price must fall before the ingredient enters (below 0: how far it may rise); a column
// that no price lets in shows stars.
QString entryChangeText(const ReportInput::Column &c)
{
    return Str(difference(Figure::typed(c.price), c.entryPrice), 13, 4).rightJustified(13);
}

QString maximumPriceText(const Figure &m)
{
    if (m > 0.0)
        return Str(m, 11, 3);
    if (m < 0.0)
        return right11(QStringLiteral("< 0.000"));
    return right11(QStringLiteral("0.000"));
}

class Lines
{
public:
    void add(const QString &content) { m_text += reportLine(content); }
    // A label and a text (a file's name or folder) that must never lose a character: what does not
    // fit the line goes on over the next lines, under the text's first character, broken after a
    // folder separator where one falls in the line.
    void addWhole(const QString &label, const QString &text)
    {
        const qsizetype room = kReportLineWidth - label.size();
        QString lead = label;
        QString rest = text;
        do {
            qsizetype take = rest.size();
            if (take > room) {
                const qsizetype slash = rest.lastIndexOf(u'/', room - 1);
                take = slash > 0 ? slash + 1 : room;
            }
            add(lead + rest.left(take));
            rest.remove(0, take);
            lead = blanks(int(label.size()));
        } while (!rest.isEmpty());
    }
    void blank() { m_text += blankReportLine(); }
    QString text() const { return m_text; }

private:
    QString m_text;
};

using ColumnList = std::vector<const ReportInput::Column *>;

const QString kIndent10(10, u' ');
const QString kIndent7(7, u' ');

// The price of a unit of weight: "TL/Kg".
QString unitPriceText(const ReportInput &in)
{
    return in.currency + u'/' + in.weightUnit;
}

void addTitleAndFiles(Lines &out, const ReportInput &in, const QDateTime &now)
{
    out.add(centred(QStringLiteral("VEXO_Zud S 2.6"), 100));
    out.add(centred(QStringLiteral("ENDÜŞÜK MALİYETLİ KARMA YEM FORMÜLÜ HAZIRLAMA PROGRAMI"), 100));
    out.add(centred(QStringLiteral("Tarih: ") + dateText(now.date()) + QStringLiteral("  ") + QStringLiteral("Saat: ")
                        + timeText(now.time()),
                    100));
    out.blank();
    out.addWhole(blanks(5) + QStringLiteral("§ DOSYA: ") + QStringLiteral("Veri Dosyasi..: "),
                 in.fileName + QStringLiteral(".VKD"));
    out.addWhole(blanks(14) + QStringLiteral("Rapor Dosyası.: "), in.fileName + QStringLiteral(".TXT"));
    out.addWhole(blanks(14) + QStringLiteral("Veri/Rapor Dosyası Dizini: "), in.fileDir);
    out.blank();
}

void addStatusCostAndNames(Lines &out, const ReportInput &in, bool batch)
{
    if (in.optimum) {
        out.add(blanks(5) + QStringLiteral("§ ÇÖZÜM DURUMU: Çözüm Optimum."));
    } else {
        out.add(blanks(5) + QStringLiteral("§ ÇÖZÜM DURUMU: Optimum Çözüm Bulunamadı."));
        out.add(blanks(7) + QStringLiteral("Sınırlık ve imkanlari kontrol ediniz..."));
    }
    // An optimum whose shares do not total 100 % is no batch: the summary's words say so under the status.
    if (!batch) {
        for (const QString &line : notABatchLines(formulaTotal(in)))
            out.add(blanks(7) + line);
    }
    out.blank();
    out.add(blanks(5) + QStringLiteral("§ MALİYET DURUMU: Birim Maliyet = ") + Str(MROUND(in.cost, 3), 11, 3).trimmed()
            + u' ' + unitPriceText(in));
    out.blank();
    out.add(blanks(5) + QStringLiteral("§ ŞİRKET ADI: ") + trimmedRight(in.company));
    out.add(blanks(5) + QStringLiteral("§ KARMA YEM ADI: ") + trimmedRight(in.feedName));
    out.add(blanks(5) + QStringLiteral("§ HAZIRLAYAN: ") + trimmedRight(in.preparer));
    out.blank();
}

// a) The chosen ingredients, largest share first (equal shares keep the column order), with their
// amounts in the mixer and the total. A mix that is no batch weighs nothing out: its mixer column
// shows a dash, its shares and their total stay.
void addChosen(Lines &out, const ReportInput &in, ColumnList chosen, bool batch)
{
    const Figure m = mixerCapacity(in.mixer);
    const auto mixerText = [&](const Figure &share) {
        return batch ? Str(MROUND(product(share, m), 2), 10, 2).rightJustified(10)
                     : QStringLiteral("-    ").rightJustified(10);
    };
    out.add(blanks(5) + QStringLiteral("§ MEVCUT ÇÖZÜM:"));
    out.add(blanks(7) + QStringLiteral("a) Seçilen Yem Maddeleri:"));
    const QString &ind = kIndent10;
    const QString rule = ind + dashes(25) + u' ' + dashes(11) + u' ' + dashes(11) + u' ' + dashes(10);
    out.add(ind + centred(QStringLiteral("Yem Maddesi"), 25) + u' ' + centred(QStringLiteral("Fiyat,"), 11) + u' '
            + centred(QStringLiteral("Çözüm"), 11) + u' ' + centred(QStringLiteral("Mikser"), 10));
    out.add(ind + centred(QStringLiteral("Adı"), 25) + u' ' + centred(unitPriceText(in), 11) + u' '
            + centred(QStringLiteral("%"), 11) + u' ' + centred(QStringLiteral("Girişi,") + in.weightUnit, 10));
    out.add(rule);
    std::stable_sort(chosen.begin(), chosen.end(), [](auto *a, auto *b) { return a->x > b->x; });
    for (const ReportInput::Column *c : chosen) {
        out.add(ind + c->name.leftJustified(25, u' ', true) + u' ' + right11(Str(Figure::typed(c->price), 11, 3)) + u' '
                + right11(Str(MROUND(percentOf(c->x), 3), 11, 3)) + u' ' + mixerText(c->x));
    }
    out.add(rule);
    // The total the batch was judged by, every share in it.
    const Figure total = formulaTotal(in);
    out.add(ind + QStringLiteral("TOPLAM:").leftJustified(25) + blanks(8) + QStringLiteral("-").leftJustified(4) + u' '
            + right11(Str(MROUND(percentOf(total), 3), 11, 3)) + u' ' + mixerText(total));
}

// b) The ingredients left out, highest maximum price first (equal ones keep the column order).
// Without an optimum the entry prices are those of a penalty basis: their columns are left out.
void addLeftOut(Lines &out, const ReportInput &in, ColumnList leftOut)
{
    out.blank();
    out.add(blanks(7) + QStringLiteral("b) Seçilmeyen Yem Maddeleri:"));
    const QString &ind = kIndent10;
    if (!in.optimum) {
        out.add(ind + centred(QStringLiteral("Yem Maddesi"), 25) + u' ' + centred(QStringLiteral("Fiyat,"), 11));
        out.add(ind + centred(QStringLiteral("Adı"), 25) + u' ' + centred(unitPriceText(in), 11));
        out.add(ind + dashes(25) + u' ' + dashes(11));
    } else {
        out.add(ind + centred(QStringLiteral("Yem Maddesi"), 25) + u' ' + centred(QStringLiteral("Fiyat,"), 11)
                + blanks(15) + centred(QStringLiteral("Azami**"), 11));
        out.add(ind + centred(QStringLiteral("Adı"), 25) + u' ' + centred(unitPriceText(in), 11) + u' '
                + centred(QStringLiteral("GİMFD*"), 13) + u' ' + centred(QStringLiteral("Fiyat"), 11));
        out.add(ind + dashes(25) + u' ' + dashes(11) + u' ' + dashes(13) + u' ' + dashes(11));
        std::stable_sort(leftOut.begin(), leftOut.end(),
                         [](auto *a, auto *b) { return maximumPrice(*a) > maximumPrice(*b); });
    }
    for (const ReportInput::Column *c : leftOut) {
        // An entry price that did not settle shows neither number.
        const QString prices = in.optimum && !std::isnan(c->entryPrice)
                                   ? QString(u' ' + entryChangeText(*c) + u' ' + maximumPriceText(c->entryPrice))
                                   : QString();
        out.add(ind + c->name.leftJustified(25, u' ', true) + u' ' + right11(Str(Figure::typed(c->price), 11, 3)) + prices);
    }
}

// How the rows of one kind show in the limits table.
struct LimitGroupForm
{
    ReportInput::RowGroup group;
    const char16_t *heading;
    bool blankBefore;
    int decimals;
    double scale;
    QString noWanted, noShadow; // the wanted value and the shadow price of a row without a limit
};

// The limits of every row, with the mark of a broken one in front; the shadow-price column only with
// an optimum. The nutrients' heading stands even without a row under it.
void addLimits(Lines &out, const ReportInput &in)
{
    using Group = ReportInput::RowGroup;
    out.blank();
    out.add(blanks(5) + QStringLiteral("§ SINIRLIKLAR:"));
    const QString &ind = kIndent7;
    const auto shadowColumn = [&](const QString &s) { return in.optimum ? QString(u' ' + s) : QString(); };
    out.add(ind + centred(QStringLiteral("Sınırlık"), 25) + u' ' + QStringLiteral("Sınırlık") + u' '
            + centred(QStringLiteral("İstenen"), 11) + u' ' + centred(QStringLiteral("Hesaplanan"), 11)
            + shadowColumn(centred(QStringLiteral("Gölge***"), 11)));
    out.add(ind + centred(QStringLiteral("Adı"), 25) + u' ' + centred(QStringLiteral("Tipi"), 8) + u' '
            + centred(QStringLiteral("Değer"), 11) + u' ' + centred(QStringLiteral("Değer"), 11)
            + shadowColumn(centred(QStringLiteral("Fiyat"), 11)));
    out.add(ind + dashes(25) + u' ' + dashes(8) + u' ' + dashes(11) + u' ' + dashes(11) + shadowColumn(dashes(11)));

    const QString dash4 = QStringLiteral("-    ").rightJustified(11);
    const QString dash5 = QStringLiteral("-     ").rightJustified(11);
    const LimitGroupForm forms[] = {
        {Group::Nutrient, u"Besin Maddesi:", false, 4, 1.0, dash4, dash4},
        {Group::Ratio, u"Besin Maddesi Oranı:", true, 4, 1.0, dash4, dash4},
        {Group::Ingredient, u"Yem Maddesi (%):", true, 3, 100.0, dash5, dash4},
        {Group::Group, u"Yem Maddesi Grubu (%):", true, 3, 100.0, dash5, dash4},
    };
    for (const LimitGroupForm &f : forms) {
        const bool any = std::any_of(in.rows.begin(), in.rows.end(), [&](const auto &r) { return r.group == f.group; });
        if (!any && f.group != Group::Nutrient)
            continue;
        if (f.blankBefore)
            out.blank();
        out.add(ind + QString::fromUtf16(f.heading));
        for (const ReportInput::LimitRow &r : in.rows) {
            if (r.group != f.group)
                continue;
            const QString wanted =
                r.limit ? right11(Str(product(*r.limit, Figure::typed(f.scale)), 11, f.decimals)) : f.noWanted;
            const QString shadow = r.limit ? (r.shadow ? shadowPriceText(*r.shadow) : shadowPriceText(0.0)) : f.noShadow;
            const QString mark = r.limit ? r.mark.leftJustified(7, u' ', true) : blanks(7);
            out.add(mark + r.name.leftJustified(25, u' ', true) + u' ' + centred(r.kind, 8) + u' ' + wanted + u' '
                    + right11(r.value) + shadowColumn(shadow));
        }
    }
}

// The notes on the columns shown: without an optimum, one line that says why no price is shown; the
// notes of part b) only when it is there.
void addNotes(Lines &out, bool optimum, bool leftOutShown)
{
    out.blank();
    if (!optimum) {
        out.add(blanks(7) + QStringLiteral("Optimum çözüm bulunamadığından gölge ve azami fiyatların anlamı yoktur."));
    } else {
        if (leftOutShown) {
            out.add(blanks(7) + QStringLiteral("*Giriş İçin Marjinal Fiyat Değişikliği."));
            out.add(blanks(7)
                    + QStringLiteral("**Bir yem maddesinin, formüle girebilmesi için, satın alınabileceği maksimum fiyat."));
        }
        out.add(blanks(7)
                + QStringLiteral("***Sınırlık değerinde bir birim değişikliğe karşılık formül maliyetindeki değişiklik."));
    }
    out.blank();
    out.add(centred(QStringLiteral("<>"), 100));
}

} // namespace

QString shadowPriceText(const Figure &s)
{
    if (s < 0.0)
        return right11(QStringLiteral("< 0.0000"));
    if (s == 0.0)
        return right11(QStringLiteral("0.0000"));
    return right11(Str(s, 11, 4));
}

QString detailedReportText(const ReportInput &in, const QDateTime &now)
{
    Lines out;
    addTitleAndFiles(out, in, now);
    // Judged as the summary judges it: a mix without an optimum is no formula, and says so already.
    const bool batch = !in.optimum || isBatch(formulaTotal(in));
    addStatusCostAndNames(out, in, batch);
    // A column at 0 is left out whether the final tableau holds it as basic or not.
    ColumnList chosen, leftOut;
    for (const ReportInput::Column &c : in.columns)
        (shareInFormula(c.x) ? chosen : leftOut).push_back(&c);
    addChosen(out, in, chosen, batch);
    if (!leftOut.empty())
        addLeftOut(out, in, leftOut);
    addLimits(out, in);
    addNotes(out, in.optimum, !leftOut.empty());
    return out.text();
}

} // namespace vexo
