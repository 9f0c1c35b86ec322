#pragma once

#include <QString>
#include <QVariantMap>

namespace vz {
class TfrmPreview;
}

namespace vz::render {

// The shots leave no archives in the real documents folder: the previews archive into a
// temporary one.
void keepArchivesAside();

// The preview of a report over its arguments, its pages made at once (instead of after its
// one-second timer) and to their end.
TfrmPreview *finishedPreview(const QString &report, const QVariantMap &arguments = {});

} // namespace vz::render
