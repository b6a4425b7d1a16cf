#include "bacnet/EdeFile.h"

#include "bacnet/BACnetVocabulary.h"
#include "common/text.h"
#include "common/xml.h"
#include "lang/LanguageTable.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace tarvex {

namespace {

constexpr int kColumns = 16;

// Lines end in CR LF, LF or CR; a final line end adds no empty line.
QList<QStringView> splitLines(const QString& text)
{
    QList<QStringView> lines;
    const QStringView view(text);
    qsizetype start = 0;
    const qsizetype n = view.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = view.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(view.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && view.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(view.mid(start));
    return lines;
}

// "# mandatory;..." and the like: the header line that precedes the column names.
bool isMandatoryLine(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('#')))
        return false;
    return trimBlanks(t.mid(1)).startsWith(QLatin1String("mandatory"));
}

int intOrMinusOne(const QString& text)
{
    return checkInt(text);
}

// trimUpper(text) == "Y" without building the upper-case copy: only "y" and "Y" turn into "Y".
bool isYes(const QString& text)
{
    const QStringView t = trimBlanks(QStringView(text));
    return t.size() == 1 && (t.front() == QLatin1Char('Y') || t.front() == QLatin1Char('y'));
}

// Splits a trimmed data line into its 16 columns: the first 15 at each ";", the 16th is the rest
// of the line (vendor columns included) without the ";" padding at its end.
std::array<QString, kColumns> splitColumns(QStringView line)
{
    std::array<QString, kColumns> cols;
    qsizetype pos = 0;
    for (int c = 0; c < kColumns - 1; ++c) {
        if (pos > line.size())
            return cols; // no further ";": the remaining columns stay empty
        qsizetype semi = line.indexOf(QLatin1Char(';'), pos);
        if (semi < 0)
            semi = line.size();
        cols[c] = trimBlanks(line.mid(pos, semi - pos)).toString();
        pos = semi + 1;
    }
    if (pos <= line.size()) {
        QStringView rest = trimBlanks(line.mid(pos));
        while (rest.endsWith(QLatin1Char(';')))
            rest = trimBlanks(rest.chopped(1));
        cols[kColumns - 1] = rest.toString();
    }
    return cols;
}

TBACnet_Var varFromColumns(const std::array<QString, kColumns>& c)
{
    TBACnet_Var v;
    v.keyname = c[0];
    v.device_obj_instance = intOrMinusOne(c[1]);
    v.object_name = c[2];
    v.object_type = intOrMinusOne(c[3]);
    v.object_instance = intOrMinusOne(c[4]);
    v.description = c[5];
    v.present_value_default = c[6];
    v.min_present_value = c[7];
    v.max_present_value = c[8];
    v.commandable = isYes(c[9]);
    v.support_COV = isYes(c[10]);
    v.hi_limit = c[11];
    v.low_limit = c[12];
    v.stete_text_reference = c[13];
    v.unit_code = c[14];
    v.vendor_specific_address = c[15];
    return v;
}

const EdeObjectTypeInfo* edeType(int type)
{
    for (const EdeObjectTypeInfo& t : edeObjectTypes()) {
        if (t.edeType == type)
            return &t;
    }
    return nullptr;
}

template <typename Row>
EdeFreePlace freePlace(const QList<Row>& rows, int bacnetType, int positionField, int nbyteField)
{
    EdeFreePlace place;
    place.row = 0;
    const int count = std::min<int>(rows.size(), kBACnetMaxRows);
    for (int i = 0; i < count; ++i) {
        const Row& r = rows.at(i);
        if (!hasKey(r, bacnetType)) {
            if (place.row == 0)
                place.row = i + 1;
            continue;
        }
        const qint64 position = checkInt(r.field(positionField));
        const qint64 nbyte = checkInt(r.field(nbyteField));
        if (position >= 0 && nbyte >= 0)
            place.position = std::max(place.position, position + nbyte);
    }
    if (place.row == 0)
        place.row = count + 1; // rows past the list are empty; kBACnetMaxRows + 1 means none is left
    return place;
}

template <typename Row> Row& rowAt(QList<Row>& rows, int row)
{
    while (rows.size() < row) {
        Row blank;
        for (int i = 0; i < Row::kFieldCount; ++i)
            blank.field(i).clear();
        blank.Enable = QStringLiteral("Y");
        rows.append(blank);
    }
    return rows[row - 1];
}

} // namespace

EdeLoad parseEde(const QByteArray& bytes)
{
    EdeLoad result;
    // The texts go into the rule tables and from there into an XML file, which cannot carry
    // control characters or lone surrogates: leave them out here, so the tables hold what is saved.
    const QString text = xmlSafe(decodeLanguageBytes(bytes));
    const QList<QStringView> lines = splitLines(text);
    result.lineCount = lines.size();
    if (lines.size() < 7) {
        result.status = EdeLoad::Status::TooFewLines;
        return result;
    }

    // Line 7 holds the header when the file has one line more than usual; otherwise the last
    // "mandatory" line counts, and the data start two lines below it (past the column names).
    int start = -1; // 0-based
    if (isMandatoryLine(lines.at(6))) {
        start = 8;
    } else {
        for (int i = 0; i < lines.size(); ++i) {
            if (isMandatoryLine(lines.at(i)))
                start = i + 2;
        }
    }
    if (start < 0) {
        result.status = EdeLoad::Status::NoMandatoryLine;
        return result;
    }
    result.dataStartLine = start + 1;

    for (int i = start; i < lines.size(); ++i) {
        const QStringView line = trimBlanks(lines.at(i));
        if (line.isEmpty())
            continue;
        TBACnet_Var v = varFromColumns(splitColumns(line));
        if (!isKnownEdeType(v.object_type))
            continue;
        v.import = true;
        v.read = true;
        v.write = v.commandable;
        result.vars.append(std::move(v));
    }
    return result;
}

EdeLoad Load_EDE_File(const QString& path)
{
    EdeLoad result;
    QFile file(path);
    const QFileInfo info(path);
    if (info.isDir()) {
        result.status = EdeLoad::Status::Unreadable;
        result.error = QStringLiteral("%1: is a folder, not a file").arg(path);
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = EdeLoad::Status::Unreadable;
        result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    if (file.size() > kEdeMaxFileSize) {
        result.status = EdeLoad::Status::Unreadable;
        result.error
            = QStringLiteral("%1: the file is larger than %2 MB").arg(path).arg(kEdeMaxFileSize / (1024 * 1024));
        return result;
    }
    // Read in pieces up to the limit: asking for the whole limit at once sets aside 64 MB for
    // every file, however small.
    QByteArray bytes;
    while (bytes.size() <= kEdeMaxFileSize) {
        const QByteArray piece = file.read(1 << 16);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError) {
        result.status = EdeLoad::Status::Unreadable;
        result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    return parseEde(bytes);
}

QString Get_ObjType_EDE(int edeType_)
{
    const EdeObjectTypeInfo* t = edeType(edeType_);
    return t ? t->name : QString();
}

QString Get_DataType_EDE(int edeType_)
{
    const EdeObjectTypeInfo* t = edeType(edeType_);
    return t ? t->dataType : QString();
}

int Get_NumByte_EDE(int edeType_)
{
    const EdeObjectTypeInfo* t = edeType(edeType_);
    return t ? t->nbyte : 0;
}

bool isKnownEdeType(int edeType_)
{
    return edeType(edeType_) != nullptr;
}

EdeFreePlace firstFreeReadPlace(const QList<BACnetReadRow>& rows, int bacnetType)
{
    return freePlace(rows, bacnetType, ReadCol::Position - 1, ReadCol::NumByte - 1);
}

EdeFreePlace firstFreeWritePlace(const QList<BACnetWriteRow>& rows, int bacnetType)
{
    return freePlace(rows, bacnetType, WriteCol::Position - 1, WriteCol::NumByte - 1);
}

EdeImportResult Add_EDE_Rows(
    BACnetAccessData& tables, const QList<TBACnet_Var>& vars, const QString& address, int bacnetType)
{
    EdeImportResult result;
    EdeFreePlace read = firstFreeReadPlace(tables.ReadRows, bacnetType);
    EdeFreePlace write = firstFreeWritePlace(tables.WriteRows, bacnetType);
    const QString slave = keyIsUsedAsAddress(bacnetType) ? address : QString();
    const QString yes = QStringLiteral("Y");
    const QString no = QStringLiteral("N");

    for (const TBACnet_Var& v : vars) {
        if (!v.import || !isKnownEdeType(v.object_type))
            continue;
        const QString mnemonic = v.object_name + QStringLiteral(" - ") + v.description;
        const int nbyte = Get_NumByte_EDE(v.object_type);
        if (v.read) {
            if (read.row > kBACnetMaxRows) {
                ++result.readDropped;
            } else {
                BACnetReadRow& r = rowAt(tables.ReadRows, read.row);
                r.Enable = yes;
                r.IP_Address_Slave_ID = slave;
                r.Object_Type = Get_ObjType_EDE(v.object_type);
                r.Instance = QString::number(v.object_instance);
                r.Property = presentValueName();
                r.NumByte = QString::number(nbyte);
                r.Enable_Destination = no;
                r.Destination_Network.clear();
                r.Destination_Length.clear();
                r.Destination_Address.clear();
                r.PollTime = QStringLiteral("1000");
                r.MaxError = QStringLiteral("0");
                r.Position = QString::number(read.position);
                r.StartBit = QStringLiteral("0");
                r.Swap = no;
                r.ConvertFrom.clear();
                r.Mnemonic = mnemonic;
                read.position += nbyte;
                ++read.row;
                ++result.readAdded;
            }
        }
        if (v.write) {
            if (write.row > kBACnetMaxRows) {
                ++result.writeDropped;
            } else {
                BACnetWriteRow& w = rowAt(tables.WriteRows, write.row);
                w.Enable = yes;
                w.IP_Address_Slave_ID = slave;
                w.Object_Type = Get_ObjType_EDE(v.object_type);
                w.Data_Type = Get_DataType_EDE(v.object_type);
                w.Instance = QString::number(v.object_instance);
                w.Property = presentValueName();
                w.Priority = QStringLiteral("0");
                w.NumByte = QString::number(nbyte);
                w.Enable_Destination = no;
                w.Destination_Network.clear();
                w.Destination_Length.clear();
                w.Destination_Address.clear();
                w.OnChange = no;
                w.OnTimer = no;
                w.PollTime = QStringLiteral("1000");
                w.MaxError = QStringLiteral("0");
                w.Position = QString::number(write.position);
                w.StartBit = QStringLiteral("0");
                w.Swap = no;
                w.ConvertFrom.clear();
                w.Mnemonic = mnemonic;
                write.position += nbyte;
                ++write.row;
                ++result.writeAdded;
            }
        }
    }
    return result;
}

} // namespace tarvex
