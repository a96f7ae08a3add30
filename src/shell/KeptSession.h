#pragma once
// What the collection page keeps between runs in the user's data folder: the item list (as a
// list file) and the save path, each written in one piece as it changes, so that neither a crash
// nor a restart loses them.

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/ItemList.h"

namespace tavelund {

class KeptSession : public QObject {
    Q_OBJECT

public:
    struct Kept {
        std::vector<ItemListRow> rows;
        QString savePath;  // empty when none is kept
    };

    // "<the user's data folder>/tavelund".
    static std::filesystem::path defaultFolder();

    // Keeps its files in `folder`, made when they are first written.
    KeptSession(ItemList& items, std::filesystem::path folder, QObject* parent = nullptr);
    // The list's last change is written before the window goes.
    ~KeptSession() override;

    // What an earlier run kept; what cannot be read counts as not kept.
    Kept read() const;
    // From now on: the list is written whenever it changed (looked at a few times a second).
    void keep();
    void keepSavePath(const QString& path);

private:
    void keepList();
    std::filesystem::path listFile() const;
    std::filesystem::path savePathFile() const;

    ItemList& items_;
    const std::filesystem::path folder_;
    QTimer timer_;
    bool keeping_ = false;
    std::uint64_t keptRevision_ = 0;
};

}  // namespace tavelund
