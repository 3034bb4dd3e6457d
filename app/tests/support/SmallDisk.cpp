/*
 * Mounts a tmpfs of the given size over the temporary folder and keeps the strerror text when that
 * fails. fill then writes until the disk refuses more.
 */
#include "SmallDisk.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <QByteArray>
#include <QFile>

namespace tarvelin::app::test {

SmallDisk::SmallDisk(qint64 bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.c_str()) != 0) {
        error_ = QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    // Only a mount that succeeded is detached.
    if (mounted_) {
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
}

void SmallDisk::fill() const {
    QFile filler(dir_.filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return;
    }
    const QByteArray block(512, 'f');
    // Writes are unbuffered, so each one reaches the file system at once and the first short
    // 512-byte write ends the loop.
    while (filler.write(block) == block.size()) {
    }
}

}  // namespace tarvelin::app::test
