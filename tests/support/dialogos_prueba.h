#pragma once
// The dialog port of the tests: records every message, question and input box in
// order, and answers questions and input boxes from a script. An unscripted
// question fails the test instead of blocking. A dialog shown while a server
// transaction is open on the thread (its locks held while the cashier reads) fails
// the test too.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "core/dialogos.h"
#include "support/impresion_qt.h"

namespace prueba {

struct DialogoRegistrado {
    enum class Tipo { Mensaje, Pregunta, Entrada } tipo;
    QString texto;
    QString titulo;
    teskpos::IconoMensaje icono;
    // Questions only: the button Enter presses.
    std::optional<teskpos::RespuestaDefecto> defecto;
};

class DialogosPrueba final : public teskpos::IDialogos {
public:
    void Mensaje(const QString& texto, teskpos::IconoMensaje icono, const QString& titulo) override;
    bool PreguntaSiNo(const QString& texto, const QString& titulo, teskpos::IconoMensaje icono,
                      teskpos::RespuestaDefecto defecto) override;
    std::optional<QString> Entrada(const QString& texto, const QString& titulo,
                                   const QString& valorInicial) override;

    // Script the next answers, in order.
    void ResponderSiNo(bool respuesta) { respuestasSiNo_.push_back(respuesta); }
    // The cashier presses Enter at the next question: it takes the question's default.
    void ResponderEnter() { respuestasSiNo_.push_back(std::nullopt); }
    void ResponderEntrada(std::optional<QString> respuesta) { respuestasEntrada_.push_back(std::move(respuesta)); }
    // Called with each dialog while it is up (before it is answered): what another
    // desk does while the cashier reads it. Kept until Limpiar.
    void AlMostrar(std::function<void(const DialogoRegistrado&)> accion) { alMostrar_ = std::move(accion); }

    const std::vector<DialogoRegistrado>& Registro() const { return registro_; }
    // The texts of every dialog shown so far, in order.
    QStringList Textos() const;
    // The texts of the plain messages only.
    QStringList Mensajes() const;
    void Limpiar();
    bool RespuestasPendientes() const { return !respuestasSiNo_.empty() || !respuestasEntrada_.empty(); }

private:
    // Records a dialog, checks that no server transaction is open, and runs AlMostrar.
    void Mostrado(DialogoRegistrado d);

    std::vector<DialogoRegistrado> registro_;
    std::function<void(const DialogoRegistrado&)> alMostrar_;
    std::deque<std::optional<bool>> respuestasSiNo_;
    std::deque<std::optional<QString>> respuestasEntrada_;
};

// The recorder installed for the whole test run; cleared before each test.
DialogosPrueba& Dialogos();

// Clears the recorder before each test and checks that no scripted answer was left.
::testing::TestEventListener* NuevoLimpiadorDialogos();

class EntornoDialogos : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

} // namespace prueba
