#include "ShredList.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include <QCoreApplication>
#include <QLocale>

namespace mainwindow {

namespace {

const char* const kColumnCaptions[ColumnCount] = {
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "Object To Be Shredded"),
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "Status"), QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "Size"),
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "Modified Last"),
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "Reserved")};

// The rows keep their status words and the folder's "Size" as the run compares them; the list shows them
// translated.
[[maybe_unused]] const char* const kShownWords[] = {
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "SHREDDING..."),
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "FILE OPEN"),
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "NOT FOUND"),
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "NOT EMPTY!"),
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "CANCELLED"),
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "ERROR!"),
    QT_TRANSLATE_NOOP("mainwindow::ShredListModel", "[DIR]"),
};

// What a cell shows: its status word or a folder's "Size" translated, anything else as the row keeps it.
QString Shown(const PackedRow& row, int column)
{
    const QString text = row.Cell(column);
    const bool word = column == ColumnStatus ? !text.isEmpty() : column == ColumnSize && text == kFolderSize;
    return word ? QCoreApplication::translate("mainwindow::ShredListModel", text.toUtf8().constData()) : text;
}

QString GroupDigits(const QString& digits)
{
    const QString separator = QLocale().groupSeparator();
    QString result;
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

QString TwoDigits(int value)
{
    const QChar digits[2] = {QChar(u'0' + value / 10 % 10), QChar(u'0' + value % 10)};
    return QString(digits, 2);
}

// One piece of a date and time pattern: a field of the time, or text shown as it stands.
enum class Field : char
{
    Text,
    Day,
    Month,
    Year,
    Hour24,
    Hour12,
    Minute,
    Second,
    Designator
};

struct Piece
{
    Field field = Field::Text;
    QString text;
};

// The pattern of the "Modified Last" cells under `locale`: the locale's own short date, all in digits and with the
// year's four, and its short time with the seconds. The C locale, whose short date spells the month, and every
// locale of the same order as US English show "mm/dd/yyyy hh:mm:ss AM" with the locale's separators.
QString DateTimePattern(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("MM/dd/yyyy hh:mm:ss AP");
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    QString time = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype firstMinute = time.indexOf(QLatin1Char('m'));
    if (!time.contains(QLatin1Char('s')) && firstMinute > 0) {
        // The seconds follow the minutes with the separator that comes between hours and minutes.
        const qsizetype afterHours =
            std::max(time.lastIndexOf(QLatin1Char('h'), firstMinute), time.lastIndexOf(QLatin1Char('H'), firstMinute)) +
            1;
        const QString separator = afterHours > 0 ? time.mid(afterHours, firstMinute - afterHours) : QStringLiteral(":");
        time.insert(time.lastIndexOf(QLatin1Char('m')) + 1, separator + QStringLiteral("ss"));
    }
    return date + QLatin1Char(' ') + time;
}

// The pieces of a QLocale date or time pattern: runs of d, M, y, h, H, m, s and the AM/PM letters become fields,
// text in single quotes and every other character stands as it is; a time zone or a weekday's name is left out,
// with the blank before it.
std::vector<Piece> PiecesOf(const QString& pattern)
{
    std::vector<Piece> pieces;
    const auto text = [&pieces](const QString& more) {
        if (pieces.empty() || pieces.back().field != Field::Text)
            pieces.push_back({Field::Text, {}});
        pieces.back().text += more;
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            const qsizetype last = close < 0 ? pattern.size() : close;
            text(last == i + 1 ? QStringLiteral("'") : pattern.mid(i + 1, last - i - 1));
            i = last + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        Field field = Field::Text;
        switch (c.unicode()) {
        case u'd':
            field = run <= 2 ? Field::Day : Field::Text;
            break;
        case u'M':
            field = Field::Month;
            break;
        case u'y':
            field = Field::Year;
            break;
        case u'H':
            field = Field::Hour24;
            break;
        case u'h':
            field = Field::Hour12;
            break;
        case u'm':
            field = Field::Minute;
            break;
        case u's':
            field = Field::Second;
            break;
        case u'a':
        case u'A':
            field = Field::Designator;
            if (i + run < pattern.size() && pattern[i + run].toLower() == u'p')
                ++run;
            break;
        default:
            break;
        }
        if (field != Field::Text) {
            pieces.push_back({field, {}});
        } else if (c.isLetter()) {
            // A weekday, a time zone: text that changes its width; the blank before it goes too.
            if (!pieces.empty() && pieces.back().field == Field::Text && pieces.back().text.endsWith(u' '))
                pieces.back().text.chop(1);
        } else {
            text(pattern.mid(i, run));
        }
        i += run;
    }
    while (!pieces.empty() && pieces.back().field == Field::Text && pieces.back().text.trimmed().isEmpty())
        pieces.pop_back();
    return pieces;
}

} // namespace

RowKind KindOf(const ShredRow& row)
{
    if (row.size == kFolderSize)
        return RowKind::Folder;
    if (!row.kind.empty() && row.kind.front() == kKindFreeSpace)
        return RowKind::FreeSpace;
    return RowKind::File;
}

namespace {

// The list's order on the texts that decide it (`after` empty for a row that waits for nothing).
bool StandsBelow(std::string_view text, std::string_view after, std::string_view otherText, std::string_view otherAfter)
{
    const std::string_view key = after.empty() ? text : after;
    const std::string_view otherKey = otherAfter.empty() ? otherText : otherAfter;
    const int order = key.compare(otherKey);
    if (order != 0)
        return order < 0;
    return !after.empty() && otherAfter.empty();
}

QString FromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

bool StandsBelow(const PackedRow& row, const PackedRow& other)
{
    return StandsBelow(row.Text(), row.After(), other.Text(), other.After());
}

PackedRow::PackedRow(const ShredRow& row)
{
    Pack(row);
}

void PackedRow::Pack(const ShredRow& row)
{
    const QByteArray status = row.status.toUtf8();
    const QByteArray size = row.size.toUtf8();
    const QByteArray modified = row.modified.toUtf8();
    const QByteArray reason = row.reason.toUtf8();
    const std::string_view fields[kFieldCount] = {
        row.text,
        std::string_view(status.constData(), static_cast<size_t>(status.size())),
        std::string_view(size.constData(), static_cast<size_t>(size.size())),
        std::string_view(modified.constData(), static_cast<size_t>(modified.size())),
        row.kind,
        row.after,
        std::string_view(reason.constData(), static_cast<size_t>(reason.size()))};
    Header header{row.listed, {}};
    size_t total = sizeof(Header);
    for (size_t k = 0; k < kFieldCount; ++k) {
        header.lengths[k] = static_cast<uint32_t>(fields[k].size());
        total += fields[k].size();
    }
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[total]);
    std::memcpy(bytes.get(), &header, sizeof header);
    unsigned char* at = bytes.get() + sizeof header;
    for (const std::string_view field : fields) {
        std::memcpy(at, field.data(), field.size());
        at += field.size();
    }
    mBytes = std::move(bytes);
}

PackedRow::Header PackedRow::Head() const
{
    Header header;
    std::memcpy(&header, mBytes.get(), sizeof header);
    return header;
}

size_t PackedRow::Offset(const Header& header, size_t field)
{
    size_t offset = sizeof(Header);
    for (size_t k = 0; k < field; ++k)
        offset += header.lengths[k];
    return offset;
}

std::string_view PackedRow::Field(FieldIndex field) const
{
    const Header header = Head();
    return std::string_view(reinterpret_cast<const char*>(mBytes.get()) + Offset(header, field), header.lengths[field]);
}

ShredRow PackedRow::Unpack() const
{
    return ShredRow{std::string(Text()),       FromUtf8(Field(kStatus)),
                    FromUtf8(Field(kSize)),    FromUtf8(Field(kModified)),
                    std::string(Field(kKind)), Head().listed,
                    std::string(After()),      Reason()};
}

QString PackedRow::Cell(int column) const
{
    switch (column) {
    case ColumnObject:
        return FromUtf8(Text());
    case ColumnStatus:
        return FromUtf8(Field(kStatus));
    case ColumnSize:
        return FromUtf8(Field(kSize));
    case ColumnModified:
        return FromUtf8(Field(kModified));
    case ColumnReserved:
        return FromUtf8(Field(kKind));
    default:
        return {};
    }
}

QString PackedRow::Reason() const
{
    return FromUtf8(Field(kReason));
}

void PackedRow::SetStatus(const QString& status, const QString& reason)
{
    SetField(kStatus, status.toUtf8());
    if (!reason.isEmpty() || HasReason())
        SetField(kReason, reason.toUtf8());
}

void PackedRow::SetField(FieldIndex field, const QByteArray& bytes)
{
    const size_t length = static_cast<size_t>(bytes.size());
    Header header = Head();
    const size_t at = Offset(header, field), old = header.lengths[field];
    if (length == old) {
        // A word of the same length (the one a row shows while it is worked on, again) goes where the old one was.
        std::memcpy(mBytes.get() + at, bytes.constData(), length);
        return;
    }
    // The other fields' bytes are moved as they are, never taken apart.
    const size_t rest = Offset(header, kFieldCount) - at - old;
    header.lengths[field] = static_cast<uint32_t>(length);
    std::unique_ptr<unsigned char[]> changed(new unsigned char[at + length + rest]);
    std::memcpy(changed.get(), &header, sizeof header);
    std::memcpy(changed.get() + sizeof header, mBytes.get() + sizeof header, at - sizeof header);
    std::memcpy(changed.get() + at, bytes.constData(), length);
    std::memcpy(changed.get() + at + length, mBytes.get() + at + old, rest);
    mBytes = std::move(changed);
}

ShredListModel::ShredListModel(QObject* parent) : QAbstractTableModel(parent) {}

ShredListModel::~ShredListModel() = default;

void ShredListModel::Compact()
{
    mRows.erase(mRows.begin(), mRows.begin() + static_cast<std::ptrdiff_t>(mHead));
    mHead = 0;
}

int ShredListModel::AddRow(ShredRow row)
{
    return Insert(PackedRow(row));
}

int ShredListModel::Insert(PackedRow packed)
{
    Compact();
    // The first row that stands below the new one is where it goes.
    const auto place =
        std::upper_bound(mRows.begin(), mRows.end(), packed, [](const PackedRow& added, const PackedRow& existing) {
            return StandsBelow(existing, added);
        });
    const int position = static_cast<int>(place - mRows.begin());
    beginInsertRows(QModelIndex(), position, position);
    mRows.insert(place, std::move(packed));
    endInsertRows();
    return position;
}

void ShredListModel::RemoveRows(int first, int count)
{
    if (first < 0 || count <= 0 || count > Count() - first)
        return;
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    const auto begin = mRows.begin() + static_cast<std::ptrdiff_t>(mHead);
    const auto stretch = begin + first;
    if (first < Count() - first - count) {
        // The rows above move down over the stretch, and the list starts that much later.
        std::move_backward(begin, stretch, stretch + count);
        mHead += static_cast<size_t>(count);
    } else {
        mRows.erase(stretch, stretch + count);
    }
    endRemoveRows();
}

void ShredListModel::Clear()
{
    beginResetModel();
    mRows.clear();
    mHead = 0;
    endResetModel();
}

void ShredListModel::SetStatus(int position, const QString& status, const QString& reason)
{
    if (position < 0 || position >= Count())
        return;
    PackedRow& row = mRows[mHead + static_cast<size_t>(position)];
    const bool hadReason = row.HasReason();
    row.SetStatus(status, reason);
    const QModelIndex cell = index(position, ColumnStatus);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
    // Every cell's tooltip tells the reason.
    if (hadReason || !reason.isEmpty())
        emit dataChanged(index(position, ColumnObject), index(position, ColumnReserved - 1), {Qt::ToolTipRole});
    // The row's description, which a screen reader may keep, tells the status too. Each cell on its own: a view
    // repaints a single cell for it, but all of itself for a stretch of cells.
    const QModelIndex object = index(position, ColumnObject);
    emit dataChanged(object, object, {Qt::AccessibleDescriptionRole});
}

int ShredListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int ShredListModel::columnCount(const QModelIndex& parent) const
{
    // The kind code stays in the rows, never in a column of the view: a hidden column would still be read out by
    // assistive technology, which tells every column a table has.
    return parent.isValid() ? 0 : ColumnReserved;
}

QVariant ShredListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const PackedRow& row = mRows[mHead + static_cast<size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal = index.column() == ColumnStatus ? Qt::AlignHCenter
                                         : index.column() == ColumnSize ? Qt::AlignRight
                                                                        : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    // A screen reader on a row hears its object and, as the object's description, what the other cells show. The
    // context is spelled out: the translation tools cannot tell this function's class.
    if (role == Qt::AccessibleDescriptionRole) {
        if (index.column() != ColumnObject)
            return {};
        const QString size =
            QCoreApplication::translate("mainwindow::ShredListModel", "Size: %1").arg(Shown(row, ColumnSize));
        const QString status = Shown(row, ColumnStatus);
        const QString reason = row.Reason();
        if (status.isEmpty())
            return size;
        if (reason.isEmpty())
            return QCoreApplication::translate("mainwindow::ShredListModel", "Status: %1, %2").arg(status, size);
        return QCoreApplication::translate("mainwindow::ShredListModel", "Status: %1 (%2), %3")
            .arg(status, reason, size);
    }
    // A row that a run left tells why on every cell, below what the cell shows.
    if (role == Qt::ToolTipRole) {
        const QString reason = row.Reason();
        const QString shown = index.column() < ColumnReserved ? Shown(row, index.column()) : QString();
        if (reason.isEmpty())
            return shown;
        const QString why =
            QCoreApplication::translate("mainwindow::ShredListModel", "%1: %2").arg(Shown(row, ColumnStatus), reason);
        return index.column() == ColumnStatus || shown.isEmpty() ? why : shown + QLatin1Char('\n') + why;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColumnObject:
    case ColumnStatus:
    case ColumnSize:
    case ColumnModified:
        return Shown(row, index.column());
    default:
        return {};
    }
}

QVariant ShredListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return tr(kColumnCaptions[section]);
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal = section == ColumnStatus ? Qt::AlignHCenter
                                         : section == ColumnSize ? Qt::AlignRight
                                                                 : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    return {};
}

QString SizeGrouped(int64_t bytes)
{
    const QString digits = QString::number(bytes);
    return bytes < 0 ? QLatin1Char('-') + GroupDigits(digits.mid(1)) : GroupDigits(digits);
}

QString SizeGroupedBlankZero(int64_t bytes)
{
    return bytes == 0 ? QString() : SizeGrouped(bytes);
}

QString SizePlain(int64_t bytes)
{
    return QString::number(bytes);
}

QString BytesGrouped(uint64_t bytes)
{
    return GroupDigits(QString::number(bytes));
}

QString ModifiedText(int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local = {};
    if (::localtime_r(&time, &local) == nullptr)
        return {};
    // The locale's pattern, taken apart again only when the locale changes: every row added needs it.
    struct LocaleParts
    {
        QLocale locale;
        std::vector<Piece> pieces;
        QString am, pm;
    };
    static LocaleParts parts{QLocale::c(), {}, {}, {}};
    static bool known = false;
    const QLocale locale;
    if (!known || !(parts.locale == locale)) {
        parts.locale = locale;
        parts.pieces = PiecesOf(DateTimePattern(locale));
        parts.am = locale.amText().isEmpty() ? QStringLiteral("AM") : locale.amText();
        parts.pm = locale.pmText().isEmpty() ? QStringLiteral("PM") : locale.pmText();
        known = true;
    }
    QString text;
    text.reserve(32);
    for (const Piece& piece : parts.pieces) {
        switch (piece.field) {
        case Field::Text:
            text.append(piece.text);
            break;
        case Field::Day:
            text.append(TwoDigits(local.tm_mday));
            break;
        case Field::Month:
            text.append(TwoDigits(local.tm_mon + 1));
            break;
        case Field::Year:
            text.append(QString::number(local.tm_year + 1900).rightJustified(4, QLatin1Char('0')));
            break;
        case Field::Hour24:
            text.append(TwoDigits(local.tm_hour));
            break;
        case Field::Hour12:
            text.append(TwoDigits(local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12));
            break;
        case Field::Minute:
            text.append(TwoDigits(local.tm_min));
            break;
        case Field::Second:
            text.append(TwoDigits(local.tm_sec));
            break;
        case Field::Designator:
            text.append(local.tm_hour >= 12 ? parts.pm : parts.am);
            break;
        }
    }
    text.squeeze(); // every row keeps one: no room to spare in it
    return text;
}

} // namespace mainwindow
