#pragma once
// Fitting texts into widths, in one pass over each text: the widths of its characters summed, the
// lines broken after blanks (or anywhere in a word longer than the width), and a text longer than
// its room cut with a mark. No text is measured twice, so the time grows with the text and no
// faster, however long an unbroken text is.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPaintDevice;

namespace tarvex {

class TextFit {
public:
    TextFit(const QFont& font, const QPaintDevice* device);

    const QFont& font() const { return font_; }
    qreal lineHeight() const { return lineHeight_; }
    qreal ascent() const { return ascent_; }

    qreal width(QStringView text) const;
    // The width of the longest word: the least a column of this text can be.
    qreal longestWord(QStringView text) const;

    // The text as lines of at most maxWidth. With maxLines > 0 and more text than that many lines
    // hold, the last lines are the mark, made by markFor from the number of characters left out
    // (an empty mark ends the last line with "…").
    struct Lines {
        QStringList lines;
        int markLines = 0; // the last lines that are the mark
    };
    Lines wrap(const QString& text, qreal maxWidth, int maxLines = 0,
        const std::function<QString(qsizetype)>& markFor = {}) const;

private:
    qreal advance(QChar c) const;
    // Breaks text from start into lines until maxLines (0: no limit); returns where it stopped.
    // starts, when given, gets where each line starts in text.
    qsizetype breakLines(const QString& text, qsizetype start, qreal maxWidth, int maxLines, QStringList& lines,
        std::vector<qsizetype>* starts = nullptr) const;

    QFont font_;
    QFontMetricsF metrics_;
    qreal lineHeight_ = 0;
    qreal ascent_ = 0;
    mutable std::vector<float> widths_; // by UTF-16 unit, < 0 while unknown
};

} // namespace tarvex
