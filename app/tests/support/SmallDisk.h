#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tarvelin::app::test {

// A tiny file system (tmpfs) mounted over a temporary folder for the life of the object, to see what the app
// does when its disk is full. Mounting needs the right to (root, or CAP_SYS_ADMIN); without it the disk is
// not ready and error() says why, for the test to skip with.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ready() const { return mounted_; }
    QString error() const { return error_; }
    QString path() const { return dir_.path(); }

    // Writes one file ("filler" at the top) until nothing more fits.
    void fill() const;

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString error_;
};

}  // namespace tarvelin::app::test
