/*
 * Helps a test act on windows as a user would, running the event loop until a button is released,
 * or queuing an answer for the loop about to start.
 */
#include "support/ventanas_prueba.h"

#include <QAbstractButton>
#include <QPointer>
#include <algorithm>

namespace prueba {

bool EsperarBotonSoltado(QWidget* ventana, int ms)
{
    // The click may delete the window while events run; the QPointer then turns null, which counts
    // as released.
    const QPointer<QWidget> marco(ventana ? ventana->window() : nullptr);
    const bool soltado = QTest::qWaitFor(
        [&marco] {
            if (!marco)
                return true;
            const QList<QAbstractButton*> botones = marco->findChildren<QAbstractButton*>();
            return std::none_of(botones.begin(), botones.end(), [](const QAbstractButton* b) { return b->isDown(); });
        },
        ms);
    // What the click posted runs too.
    QCoreApplication::processEvents();
    return soltado;
}

QWidget* DestinoTecla(QWidget* ventana)
{
    QWidget* foco = QApplication::focusWidget();
    // Focus on `ventana` itself also ends in `ventana`, as isAncestorOf is false for the widget
    // itself.
    return foco && ventana->isAncestorOf(foco) ? foco : ventana;
}

void AlAbrirseModal(std::function<void(QWidget*)> accion)
{
    QTimer::singleShot(0, [accion = std::move(accion)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "no modal window is open";
            return;
        }
        accion(modal);
    });
}

} // namespace prueba
