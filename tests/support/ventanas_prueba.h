#pragma once
// Answering modal windows from a test: the window runs its own event loop, so the
// answer is queued before the window opens and runs inside that loop.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace prueba {

// Answers the next modal window of type T as the user would, from inside its own
// event loop. A window the answer leaves open is cancelled and the test fails.
template <class T>
class RespuestaModal {
public:
    explicit RespuestaModal(std::function<void(T&)> accion)
        : accion_(std::move(accion))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* ventana = dynamic_cast<T*>(QApplication::activeModalWidget());
            if (!ventana)
                return;
            timer_.stop();
            atendida_ = true;
            // A dialog counts as active as soon as its owner is: wait for its own activation.
            EXPECT_TRUE(QTest::qWaitFor([ventana] { return QApplication::activeWindow() == ventana; }));
            accion_(*ventana);
            if (ventana->isVisible()) {
                ADD_FAILURE() << "the window was left open";
                ventana->done(QDialog::Rejected);
            }
        });
        timer_.start(5);
    }
    RespuestaModal(const RespuestaModal&) = delete;
    RespuestaModal& operator=(const RespuestaModal&) = delete;

    bool Atendida() const { return atendida_; }

private:
    std::function<void(T&)> accion_;
    QTimer timer_;
    bool atendida_ = false;
};

// Waits (at most `ms`) for the click of a button pressed by its access key: the
// key shows the button pressed at once and clicks it a moment later, as on screen.
// True once no button of `ventana`'s window is shown pressed (at once when none
// was), or when the window is gone; the events the click posted have run then.
bool EsperarBotonSoltado(QWidget* ventana, int ms = 10000);

// Where a key pressed on `ventana` goes, as a cashier's would: the control that
// has the focus, or the window itself when the focus is outside it.
QWidget* DestinoTecla(QWidget* ventana);

// Runs `accion` on the modal window open at the next turn of the event loop (the
// loop of the window the caller is about to open). Fails the test when no modal
// window is open then.
void AlAbrirseModal(std::function<void(QWidget*)> accion);

} // namespace prueba
