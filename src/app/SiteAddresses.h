// What the program says about itself and its maker: the two web sites and the pages built from them, the edition
// label, and the contact block and legal notice of the About box. All addresses lie under the reserved .example
// domain; an installation that has real sites changes them here.
#pragma once

#include <string>

namespace app {

// Web addresses, without a trailing slash.
inline const std::string ProductSiteAddress = "https://tarnwick.example";
inline const std::string CompanySiteAddress = "https://vontrel.example";

// The four web pages the program opens.
inline std::string ProductHomePage()
{
    return ProductSiteAddress;
}
inline std::string OtherProductsPage()
{
    return CompanySiteAddress + "/software.htm";
}
inline std::string TechnicalSupportPage()
{
    return CompanySiteAddress + "/shred/support.htm";
}
inline std::string CompanyHomePage()
{
    return CompanySiteAddress;
}

// The edition shown after the version number in the About box; empty in this release.
inline std::string EditionLabel;

// The maker's contact block: lines of label, tab, value, separated by carriage return and line feed.
inline const std::string CompanyContactBlock = "Company:\tVontrel Software\r\n"
                                               "Mail:\t1 Example Street, Example Town\r\n"
                                               "E-mail:\tsupport@vontrel.example\r\n"
                                               "Web:\thttps://vontrel.example";

// The maker's legal notice, lines separated by a line feed. A line is a whole paragraph: the About box wraps it at
// its own width, so a line feed inside a sentence would break it in the middle.
inline const std::string CompanyLegalNotice =
    "Copyright (C) Vontrel Software.  All rights reserved.\n"
    "This program is provided as it is, without warranty of any kind.\n"
    "Overwriting in place cannot reach copies that copy-on-write filesystems, snapshots, backups or the remapping "
    "inside flash drives keep elsewhere.  See \"What shredding cannot reach\" in the help.";

} // namespace app
