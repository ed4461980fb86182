#pragma once
// How a step of the synchronisation stops the run.
#include <QString>
#include <stdexcept>

namespace teskpos::sincro {

// A step that cannot go on: the run takes its failed ending and says why.
class Fallo : public std::runtime_error {
public:
    explicit Fallo(const QString& motivo)
        : std::runtime_error(motivo.toStdString()), motivo_(motivo)
    {
    }
    const QString& Motivo() const { return motivo_; }

private:
    QString motivo_;
};

} // namespace teskpos::sincro
