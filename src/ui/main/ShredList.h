// The shred list's rows: the objects the next run destroys, kept in descending byte order of their text so that a
// folder's contents stand above the folder and the free-space rows below every path. The object text is held as
// the bytes of the path, exactly as the filesystem gives them; the list shows it decoded as UTF-8.
#pragma once

#include "app/ShreddingRun.h"
#include "platform/FolderWalk.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

namespace mainwindow {

// The columns, left to right.
enum ShredListColumn : int
{
    ColumnObject = 0,
    ColumnStatus = 1,
    ColumnSize = 2,
    ColumnModified = 3,
    ColumnReserved = 4, // the kind code: held in the rows, never a column of the view
    ColumnCount = 5
};

// Column widths in twips, by column.
inline constexpr int kColumnWidthTwips[ColumnCount] = {3400, 1400, 800, 2000, 0};

// The "Size" cell of a folder row.
inline const QString kFolderSize = QStringLiteral("[DIR]");
// Kind codes: Recycle Bin rows (entries of the Trash folders, "files/" with their "info/" files), and the first
// character of a free-space row's code (the drive letter follows).
inline const std::string kKindRecycleBin = "1";
inline constexpr char kKindFreeSpace = '2';

// Status words of the run.
inline const QString kStatusShredding = QString::fromLatin1(app::kStatusShredding);
inline const QString kStatusFileOpen = QString::fromLatin1(app::StatusWord(app::RowOutcome::FileOpen));
inline const QString kStatusNotFound = QString::fromLatin1(app::StatusWord(app::RowOutcome::NotFound));
inline const QString kStatusNotEmpty = QString::fromLatin1(app::StatusWord(app::RowOutcome::NotEmpty));
inline const QString kStatusCancelled = QString::fromLatin1(app::StatusWord(app::RowOutcome::Cancelled));
inline const QString kStatusError = QString::fromLatin1(app::StatusWord(app::RowOutcome::Error));

struct ShredRow
{
    std::string text; // the path's bytes, or the free-space label
    QString status;
    QString size;
    QString modified;
    std::string kind;
    // What the path named, and the folder that held it, when the row was listed: the run refuses a row whose
    // object or folder has been swapped since. Unknown for rows of paths that could not be looked at.
    platform::ListedIdentity listed = {};
    // The object this row waits for: the row is shredded only once that object is gone, and stands right below
    // that object's rows. A trashed item's info file waits for the item. Empty for every other row.
    std::string after = {};
    // Why the last run left the row (with its status word): the row's tooltip and its description tell it. Empty
    // for a row no run has left.
    QString reason = {};
};

// How a row is shredded, by the rules every reader uses, in this order: "[DIR]" in "Size" is a folder; a kind code
// beginning with "2" is a free-space row; everything else, Recycle Bin rows included, is a file.
enum class RowKind
{
    File,
    Folder,
    FreeSpace
};
RowKind KindOf(const ShredRow& row);

// A row as the list keeps it: everything in one allocation, the cells as UTF-8 bytes one after another. A list of
// a hundred thousand rows then costs a fraction of what as many ShredRows with their separate texts would.
class PackedRow
{
public:
    explicit PackedRow(const ShredRow& row);
    PackedRow(PackedRow&&) noexcept = default;
    PackedRow& operator=(PackedRow&&) noexcept = default;

    ShredRow Unpack() const;
    std::string_view Text() const { return Field(kText); }
    std::string_view After() const { return Field(kAfter); }
    // The cell of a column as the list shows it.
    QString Cell(int column) const;
    QString Reason() const;
    bool HasReason() const { return !Field(kReason).empty(); }
    // The status word, and the reason with it (empty for a row being worked on).
    void SetStatus(const QString& status, const QString& reason = {});

private:
    enum FieldIndex : size_t
    {
        kText,
        kStatus,
        kSize,
        kModified,
        kKind,
        kAfter,
        kReason,
        kFieldCount
    };
    struct Header
    {
        platform::ListedIdentity listed;
        uint32_t lengths[kFieldCount];
    };

    // Where a field's bytes begin (for kFieldCount, where the row ends).
    static size_t Offset(const Header& header, size_t field);
    std::string_view Field(FieldIndex field) const;
    // Puts `bytes` in the place of the field.
    void SetField(FieldIndex field, const QByteArray& bytes);
    Header Head() const;
    void Pack(const ShredRow& row);

    std::unique_ptr<unsigned char[]> mBytes; // the header, then the fields' bytes in their order
};

// The list's order: true when `row` stands below `other`. Rows go by their text, descending (bytes compared as
// unsigned); a row that waits for another object goes by that object's path, below the rows of that path.
bool StandsBelow(const PackedRow& row, const PackedRow& other);
std::vector<PackedRow> PackRows(std::vector<ShredRow> rows);

// The rows behind the list view. Positions are 0-based and 32-bit: the list holds any number of rows.
class ShredListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ShredListModel(QObject* parent = nullptr);
    ~ShredListModel() override;

    // Puts a row at its place in the list's order (after the rows it does not stand below) and returns its
    // position.
    int AddRow(ShredRow row);
    // Puts many rows at their places at once, as AddRow would one after another (ShredListMerge.cpp).
    void AddRows(std::vector<ShredRow> rows);
    void AddRows(std::vector<PackedRow> rows);
    void RemoveRow(int position) { RemoveRows(position, 1); }
    // Takes out `count` rows from `first` on, as one change of the list. Its cost follows the rows on the shorter
    // side of the stretch, so rows leaving near the top of a long list are cheap.
    void RemoveRows(int first, int count);
    void Clear();

    int Count() const { return static_cast<int>(mRows.size() - mHead); }
    // A copy of the row at `position`, made from what the list keeps.
    ShredRow Row(int position) const { return mRows.at(mHead + static_cast<size_t>(position)).Unpack(); }
    // The row's status word, and why the run left it (empty while it is worked on).
    void SetStatus(int position, const QString& status, const QString& reason = {});

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int Insert(PackedRow row);
    // Drops the empty places that removals near the top left before the first row.
    void Compact();

    // Each row is one pointer here, which keeps insertion near the top cheap in long lists. The rows are
    // mRows[mHead] onwards: rows taken out near the top leave their places empty in front, so the rows below them
    // need not move.
    std::vector<PackedRow> mRows;
    size_t mHead = 0;
};

// Size texts. Grouping by threes uses the locale's group separator.
QString SizeGrouped(int64_t bytes);          // "###,###,##0": 0 shows as "0"
QString SizeGroupedBlankZero(int64_t bytes); // "###,###,###": 0 shows as nothing
QString SizePlain(int64_t bytes);            // plain decimal digits
QString BytesGrouped(uint64_t bytes);        // "###,###,###,##0" of a drive's free bytes

// "mm/dd/yyyy hh:mm:ss ampm" of a time in seconds since the epoch, in local time, with the locale's date and time
// separators and its AM and PM designators.
QString ModifiedText(int64_t seconds);

} // namespace mainwindow
