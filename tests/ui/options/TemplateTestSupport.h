// What the template page and wizard tests share: a fresh hive with the built-in templates for every test, the
// stored template list read and written directly, and a modal window driven from inside its own event loop.
#pragma once

#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "engine/Template.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "support/ModalWatch.h"
#include "support/TestSupport.h"
#include "ui/options/TemplateStore.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace templatetest {

// A fresh hive holding the four built-in templates, default template 1.
class FreshHive
{
public:
    FreshHive()
    {
        platform::MessageBoxClearHistory();
        app::CreateRegKeys();
        app::SelectedTemplate = 1;
    }
    ~FreshHive() { platform::SetOpenFileChooser({}); }

    const testsupport::IsolatedEnvironment& environment() const { return mEnvironment; }

private:
    testsupport::IsolatedEnvironment mEnvironment;
};

// The stored list, in order (0-based here).
inline std::vector<std::string> StoredList()
{
    std::vector<std::string> records;
    const int16_t count = options::StoredTemplateCount();
    for (int16_t number = 1; number <= count; ++number)
        records.push_back(options::StoredTemplate(number));
    return records;
}

// Makes the stored list exactly these records (0-based here).
inline void StoreList(const std::vector<std::string>& records)
{
    std::vector<std::string> numbered(1);
    numbered.insert(numbered.end(), records.begin(), records.end());
    QCOMPARE(options::RewriteStoredTemplates(numbered), 0L);
}

inline std::string StoredValue(const std::string& key, const std::string& name)
{
    app::RegValue value;
    if (!app::QueryValue(app::HKEY_LOCAL_MACHINE, key, name, value))
        return "(missing)";
    return app::RegValueText(value);
}

inline std::string StoredDefault()
{
    return StoredValue(app::kProductKey, "SelectedTemplate");
}

inline std::string Builtin(size_t number)
{
    return engine::BuiltInTemplates().at(number - 1).record;
}

inline std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const platform::MessageBoxRecord& box : platform::MessageBoxHistory())
        texts.push_back(box.text);
    return texts;
}

// The file dialog answers with this path (empty: Cancel) and remembers the title it was shown with.
inline void ChooseFile(const std::string& path, std::string* title = nullptr)
{
    platform::SetOpenFileChooser(
        [path, title](const platform::OPENFILENAMEA& ofn) -> std::optional<std::vector<std::string>> {
            if (title != nullptr)
                *title = ofn.lpstrTitle;
            if (path.empty())
                return std::nullopt;
            return std::vector<std::string>{path};
        });
}

// Runs `steps` inside the next modal dialog that opens while `open` runs, then closes that dialog if the steps
// left it open, so a fault cannot hang the test. True when the steps closed it themselves.
template <typename Dialog>
bool WithNextDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& steps)
{
    const testsupport::ModalRun run =
        testsupport::WithNextModal<Dialog>(open, steps, [](Dialog& dialog) { static_cast<QDialog&>(dialog).done(-1); });
    return run.shown && run.closedBySteps;
}

} // namespace templatetest
