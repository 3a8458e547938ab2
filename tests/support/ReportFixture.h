#pragma once
// A report procedure run to its preview in a test: its own working folder,
// process state with a scripted presenter, one context, and helpers to put
// records in a table and read the pages back.

#include "MemorySettingsStore.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"

#include "storage/Record.h"
#include "ui/AppState.h"
#include "ui/WindowContext.h"
#include "ui/report/DisplayList.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/ReportRun.h"

#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

namespace kelvora::test {

struct ReportFixture {
    TempWorkDir dir;
    ui::AppState state;
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    std::unique_ptr<ui::WindowContext> context;

    ReportFixture() {
        state.errors().setPresenter(presenter);
        state.setSettings(std::make_unique<MemorySettingsStore>());
        context = std::make_unique<ui::WindowContext>(state.errors());
    }

    // Inserts one record per call of `fill` on a primed buffer.
    bool insert(storage::TableId table, int count,
                const std::function<void(storage::Record&, int)>& fill) {
        auto& relation = context->relation(table);
        if (!relation.open())
            return false;
        auto& manager = context->table(table);
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) {
            manager.prime();
            fill(manager.buffer(), i);
            ok = relation.insert() == storage::WriteResult::Done;
        }
        relation.close();
        context->buffer(table).clear();
        return ok;
    }

    // Ticks the run of `window` to its end; the preview, if one opened.
    static ui::report::PrintPreview* runToPreview(QWidget* window) {
        auto* run = ui::report::ReportRun::of(window);
        if (!run)
            return nullptr;
        for (int i = 0; i < 100000 && run->tick(); ++i) {
        }
        return run->preview();
    }

    // Runs the report of `window` to its preview, keeps its pages and closes
    // it (and with it the run); no pages when no preview opened.
    static ui::report::DisplayList pagesOf(QWidget* window) {
        QPointer<QWidget> guard(window);
        ui::report::DisplayList pages;
        if (ui::report::PrintPreview* preview = runToPreview(window)) {
            pages = preview->pages();
            preview->close();
        }
        // The run ends with its preview; a window left over is a fault.
        if (!QTest::qWaitFor([&guard] { return guard.isNull(); }))
            return {};
        return pages;
    }
};

// The texts of a page from the first one that reads `from`, `count` of them.
inline QStringList textsFrom(const ui::report::DisplayList& list, int page, const QString& from,
                             int count) {
    const QStringList texts = list.texts(page);
    const qsizetype start = texts.indexOf(from);
    return start < 0 ? QStringList() : texts.mid(start, count);
}

} // namespace kelvora::test
