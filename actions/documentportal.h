#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

// The desktop's document portal (xdg-document-portal), through which a
// program in a sandbox sees files: its file transfer hands the files of a
// drag over by a key, and its mount names the files a sandboxed program
// shares. Nothing here is asked before a drag or a drop needs it, and every
// call of one drag, drop or action together waits at most PortalPatience;
// without an answer in time the drag or drop goes on without the portal,
// said in one line on standard error.

// The drag format of the transfer's key.
inline constexpr char FileTransferMime[] = "application/vnd.portal.filetransfer";
inline constexpr int PortalPatience = 1000;
// The longest key taken from a drop: the portal's own are a few digits.
inline constexpr qsizetype MostTransferKeyBytes = 256;

// Whether the file transfer is on the session bus: running, or started by
// the bus on the first call. False without a session bus.
bool FileTransferPresent();

// Adds the transfer's key to a drag of names, under FileTransferMime: a
// transfer started for the drag, read-only, that ends once a target took the
// files, holding each regular file of the names (the portal takes no
// folder: a folder goes by its name alone). Without the portal, or
// without an answer in time, the drag stays as it is. The transfer of the
// drag before is ended.
void OfferThroughPortal(QMimeData &mime, const std::vector<std::string> &names);

// The files of a drop's transfer key, as the portal hands them to pelmoru;
// nothing for a key that is no key of the portal's, or without an answer in
// time.
std::optional<std::vector<std::string>> RetrieveThroughPortal(const QByteArray &key);

// The path on the disk of a name under the portal's mount (mount/ID/name, or
// mount/by-app/APP/ID/name), given the path of each document as the portal
// tells it (nothing where it cannot). Nothing for a name not under the mount,
// one that steps out of its document ("." or ".." parts) or one that does not
// fit the document's path.
std::optional<std::string>
HostPathOf(std::string_view name, std::string_view mount,
           const std::function<std::optional<std::string>(std::string_view id)> &documentPath);

// The names, each under the portal's mount as its path on the disk where the
// portal tells it, every other as given. Asks the portal only when a name is
// under $XDG_RUNTIME_DIR/doc, and starts no portal.
std::vector<std::string> HostPaths(std::vector<std::string> names);
