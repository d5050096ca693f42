// What assistive technology is told of the help window's page: a document named by the page's title, whose text is
// read as the page shows it, with each link of the page a child of role link that a screen reader lists, reads and
// follows ("Press"). Only for the help window's QTextBrowser, marked by MarkHelpPage.
#pragma once

class QTextBrowser;

namespace messages {

// Makes `page` tell assistive technology its links (see above). Call once, before the page is shown.
void MarkHelpPage(QTextBrowser* page);

} // namespace messages
