#pragma once
// The single-instance lock of a program folder.
//
// The lock is the kernel's (flock) on the file TeskPos.lock, not the file's
// existence or content: it is held by the open file of the copy that took it and
// goes with that copy's process whatever way it ends (a kill included). So a file
// left behind by a copy that is gone - empty, half written, or naming a process
// number that now belongs to another program - never keeps the desk from
// starting, and a copy that is running always keeps a second one out.
//
// The file holds the holder's process number, program and host, for whoever
// looks. A copy that ends normally removes it while it still holds the lock; one
// that took the lock checks that the file it locked is still the one in the
// folder (it may have been removed by the copy before it in the meantime) and
// otherwise tries again on the new one, so that two copies can never each hold a
// different file. A copy of an earlier version (Qt's QLockFile, which locks the
// same way) and this one keep each other out too.
#include <QString>
#include <memory>

namespace teskpos {

class BloqueoInstancia {
public:
    // The lock of `rutaArchivo`, or nullptr when it cannot be taken. Then
    // `motivo` is empty when another running copy holds it, or else says what is
    // wrong, naming the file ("No se pudo abrir el archivo de bloqueo <ruta>: en su
    // lugar hay una carpeta"). A file this user may not write but may read (another
    // user's, left by a copy that was killed) is locked through a read-only open.
    static std::unique_ptr<BloqueoInstancia> Tomar(const QString& rutaArchivo, QString* motivo = nullptr);
    ~BloqueoInstancia();
    BloqueoInstancia(const BloqueoInstancia&) = delete;
    BloqueoInstancia& operator=(const BloqueoInstancia&) = delete;

private:
    BloqueoInstancia(QString ruta, int descriptor);

    QString ruta_;
    int descriptor_ = -1;
};

} // namespace teskpos
