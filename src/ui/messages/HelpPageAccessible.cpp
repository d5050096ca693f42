#include "HelpPageAccessible.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace messages {

namespace {

const char* const kHelpPageProperty = "tarnwickHelpPage";

// One link of the page: where its text lies in the document, what it shows and where it goes.
struct Link
{
    int start = 0;
    int end = 0;
    QString text;
    QString target;
};

std::vector<Link> LinksOf(const QTextDocument* document)
{
    std::vector<Link> links;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const QTextCharFormat format = piece.charFormat();
            if (!piece.isValid() || !format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            // A link the page writes in pieces (a word in bold inside it) is one link.
            if (!links.empty() && links.back().end == piece.position() && links.back().target == format.anchorHref()) {
                links.back().end += piece.length();
                links.back().text += piece.text();
                continue;
            }
            links.push_back({piece.position(), piece.position() + piece.length(), piece.text(), format.anchorHref()});
        }
    }
    for (Link& link : links)
        link.text = link.text.simplified();
    return links;
}

// The rectangle on the screen of the document's text from `start` to `end`.
QRect ScreenRect(const QTextBrowser* page, int start, int end)
{
    QTextCursor cursor(page->document());
    cursor.setPosition(start);
    QRect rect = page->cursorRect(cursor);
    cursor.setPosition(end);
    rect = rect.united(page->cursorRect(cursor));
    return QRect(page->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

class AccessibleHelpPage;

class AccessibleLink final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessibleLink(AccessibleHelpPage* page, QTextBrowser* browser, Link link)
        : mPage(page), mBrowser(browser), mLink(std::move(link))
    {}

    bool isValid() const override { return mBrowser != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return mLink.text;
        if (kind == QAccessible::Description)
            return mLink.target;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return mBrowser != nullptr ? ScreenRect(mBrowser, mLink.start, mLink.end) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.linked = true;
        if (mBrowser != nullptr) {
            const QTextCursor cursor = mBrowser->textCursor();
            state.focused = mBrowser->hasFocus() && cursor.hasSelection() && cursor.selectionStart() == mLink.start &&
                            cursor.selectionEnd() == mLink.end;
            state.invisible = !mBrowser->isVisible();
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& action) override
    {
        if (mBrowser == nullptr)
            return;
        if (action == pressAction()) {
            // As a click on the link: the help window decides where it goes.
            Q_EMIT mBrowser->anchorClicked(QUrl(mLink.target));
        } else if (action == setFocusAction()) {
            QTextCursor cursor(mBrowser->document());
            cursor.setPosition(mLink.start);
            cursor.setPosition(mLink.end, QTextCursor::KeepAnchor);
            mBrowser->setTextCursor(cursor);
            mBrowser->setFocus();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    AccessibleHelpPage* mPage;
    QPointer<QTextBrowser> mBrowser;
    Link mLink;
};

// The page: a document whose text is the page's, and whose children are its links.
class AccessibleHelpPage final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleHelpPage(QTextBrowser* page) : QAccessibleWidget(page, QAccessible::Document)
    {
        QObject::connect(page, &QTextBrowser::sourceChanged, page, [this] {
            DeleteLinks();
            QAccessibleEvent changed(widget(), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        });
    }
    ~AccessibleHelpPage() override { DeleteLinks(); }

    QTextBrowser* Page() const { return static_cast<QTextBrowser*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && Page()->accessibleName().isEmpty())
            return Page()->documentTitle();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return static_cast<int>(Links().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto& links = Links();
        return index >= 0 && index < static_cast<int>(links.size()) ? links[static_cast<size_t>(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto& links = Links();
        for (size_t i = 0; i < links.size(); ++i) {
            if (links[i] == child)
                return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (AccessibleLink* link : Links()) {
            if (link->rect().contains(x, y))
                return link;
        }
        return nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text as the page shows it, paragraphs apart by line breaks.
    QString text(int startOffset, int endOffset) const override
    {
        return PlainText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(PlainText().size()); }
    int cursorPosition() const override { return Page()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = Page()->textCursor();
        cursor.setPosition(std::clamp(position, 0, characterCount()));
        Page()->setTextCursor(cursor);
    }
    int selectionCount() const override { return Page()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        const QTextCursor cursor = Page()->textCursor();
        *startOffset = index == 0 && cursor.hasSelection() ? cursor.selectionStart() : 0;
        *endOffset = index == 0 && cursor.hasSelection() ? cursor.selectionEnd() : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override
    {
        QTextCursor cursor = Page()->textCursor();
        cursor.clearSelection();
        Page()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        const int count = characterCount();
        QTextCursor cursor(Page()->document());
        cursor.setPosition(std::clamp(startOffset, 0, count));
        cursor.setPosition(std::clamp(endOffset, 0, count), QTextCursor::KeepAnchor);
        Page()->setTextCursor(cursor);
    }
    QRect characterRect(int offset) const override { return ScreenRect(Page(), offset, offset); }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Page()->cursorForPosition(Page()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        const int count = characterCount();
        QTextCursor cursor(Page()->document());
        cursor.setPosition(std::clamp(startIndex, 0, count));
        cursor.setPosition(std::clamp(endIndex, 0, count), QTextCursor::KeepAnchor);
        Page()->setTextCursor(cursor);
        Page()->ensureCursorVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset + 1;
        return {};
    }

private:
    // The document's plain text already has a line feed for each paragraph and line separator.
    QString PlainText() const { return Page()->document()->toPlainText(); }

    const std::vector<AccessibleLink*>& Links() const
    {
        if (!mLinksKnown) {
            for (Link& link : LinksOf(Page()->document())) {
                auto* child = new AccessibleLink(const_cast<AccessibleHelpPage*>(this), Page(), std::move(link));
                // The accessibility cache owns each child from here; DeleteLinks deletes it.
                QAccessible::registerAccessibleInterface(child);
                mLinks.push_back(child);
            }
            mLinksKnown = true;
        }
        return mLinks;
    }

    // A new page has links of its own: the old ones go.
    void DeleteLinks()
    {
        for (AccessibleLink* link : mLinks)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(link));
        mLinks.clear();
        mLinksKnown = false;
    }

    mutable std::vector<AccessibleLink*> mLinks;
    mutable bool mLinksKnown = false;
};

QWindow* AccessibleLink::window() const
{
    return mPage->window();
}

QAccessibleInterface* AccessibleLink::parent() const
{
    return mPage;
}

QAccessibleInterface* HelpPageFactory(const QString& className, QObject* object)
{
    auto* page = qobject_cast<QTextBrowser*>(object);
    if (page == nullptr || className != QLatin1String("QTextBrowser") || !page->property(kHelpPageProperty).toBool())
        return nullptr;
    return new AccessibleHelpPage(page);
}

} // namespace

void MarkHelpPage(QTextBrowser* page)
{
    static const bool installed = [] {
        QAccessible::installFactory(HelpPageFactory);
        return true;
    }();
    (void)installed;
    page->setProperty(kHelpPageProperty, true);
}

} // namespace messages
