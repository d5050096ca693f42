// The list's rows as it keeps them: every field comes back as it went in, the path's bytes exactly (also bytes that
// are no UTF-8), and a new status word leaves the rest of the row as it was.
#include "ui/main/ShredList.h"

#include <QSignalSpy>
#include <QTest>

using mainwindow::PackedRow;
using mainwindow::ShredListModel;
using mainwindow::ShredRow;

namespace {

void CompareRows(const ShredRow& got, const ShredRow& expected)
{
    QCOMPARE(got.text, expected.text);
    QCOMPARE(got.status, expected.status);
    QCOMPARE(got.size, expected.size);
    QCOMPARE(got.modified, expected.modified);
    QCOMPARE(got.kind, expected.kind);
    QCOMPARE(got.listed.object, expected.listed.object);
    QCOMPARE(got.listed.folder, expected.listed.folder);
    QCOMPARE(got.after, expected.after);
}

} // namespace

class ShredListTest : public QObject
{
    Q_OBJECT

private slots:
    void RowsComeBackAsTheyWentIn()
    {
        const std::vector<ShredRow> rows = {
            {},
            {"/home/u/a file", QString(), QStringLiteral("4,096"), QStringLiteral("12/25/2026 08:37:55 PM"), "", {}},
            {std::string("/tmp/\xff\xfe\x01name"),
             mainwindow::kStatusError,
             mainwindow::kFolderSize,
             QStringLiteral("01/02/2003 04:05:06 \u5348\u5f8c"),
             "",
             {{7, 8}, {9, 10}}},
            {"/home/u/.local/share/Trash/info/x.trashinfo",
             QString(),
             QStringLiteral("0"),
             QString(),
             "1",
             {{1, 2}, {3, 4}},
             "/home/u/.local/share/Trash/files/x"},
            {"Free space on drive C:", QStringLiteral("a status of its own"), QString(), QString(), "2C", {}},
            {std::string(70000, 'p'), QString(), QStringLiteral("1"), QString(), "", {}},
        };
        for (const ShredRow& row : rows) {
            PackedRow packed(row);
            CompareRows(packed.Unpack(), row);
            QCOMPARE(packed.Cell(mainwindow::ColumnSize), row.size);

            // Longer, the same again, shorter, none: the rest of the row stays as it was each time.
            for (const QString& status : {mainwindow::kStatusShredding, mainwindow::kStatusShredding,
                                          mainwindow::kStatusError, QString(), QStringLiteral("\u00e4 \u5348")}) {
                packed.SetStatus(status);
                ShredRow changed = row;
                changed.status = status;
                CompareRows(packed.Unpack(), changed);
                QCOMPARE(packed.Cell(mainwindow::ColumnStatus), status);
            }
        }
    }

    void TheModelKeepsItsOrderAndShowsTheCells()
    {
        ShredListModel model;
        model.AddRows(std::vector<ShredRow>{{"/a", QString(), QStringLiteral("1"), QString(), "", {}},
                                            {"/a/c", QString(), QStringLiteral("3"), QString(), "", {}},
                                            {"/a/b", QString(), QStringLiteral("2"), QString(), "", {}}});
        QCOMPARE(model.AddRow({"/a/bb", QString(), QStringLiteral("4"), QString(), "", {}}), 1);
        QCOMPARE(model.Count(), 4);
        const std::vector<std::string> order = {"/a/c", "/a/bb", "/a/b", "/a"};
        for (int i = 0; i < model.Count(); ++i)
            QCOMPARE(model.Row(i).text, order[static_cast<size_t>(i)]);
        QSignalSpy changes(&model, &ShredListModel::dataChanged);
        model.SetStatus(2, mainwindow::kStatusNotFound);
        // What tells the status changed with it: the cell, and the row's description on its object cell.
        std::vector<std::pair<int, QList<int>>> changed;
        for (const QList<QVariant>& change : changes)
            changed.emplace_back(change[0].toModelIndex().column(), change[2].value<QList<int>>());
        QCOMPARE(changed, (std::vector<std::pair<int, QList<int>>>{
                              {mainwindow::ColumnStatus, {Qt::DisplayRole}},
                              {mainwindow::ColumnObject, {Qt::AccessibleDescriptionRole}}}));
        QVERIFY(model.data(model.index(2, mainwindow::ColumnObject), Qt::AccessibleDescriptionRole)
                    .toString()
                    .contains(mainwindow::kStatusNotFound));
        QCOMPARE(model.data(model.index(2, mainwindow::ColumnStatus), Qt::DisplayRole).toString(),
                 mainwindow::kStatusNotFound);
        QCOMPARE(model.data(model.index(2, mainwindow::ColumnSize), Qt::DisplayRole).toString(), QStringLiteral("2"));
        QCOMPARE(model.data(model.index(2, mainwindow::ColumnObject), Qt::DisplayRole).toString(),
                 QStringLiteral("/a/b"));
    }
};

QTEST_MAIN(ShredListTest)
#include "ShredListTest.moc"
