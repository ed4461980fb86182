/*
 * Keeps two replaceable actions, showing the main window and ending the program, so that core code
 * can ask for either without knowing who carries it out, and words the version. Each action lives
 * in a static inside a function, ready at its first use.
 */
#include "core/programa.h"

#include <QCoreApplication>
#include <QVersionNumber>
#include <cstdlib>

#include "core/cola_impresion.h"
#include "core/estado.h"
#include "core/servidores.h"

namespace teskpos {

namespace {
std::function<void()>& Principal()
{
    static std::function<void()> f;
    return f;
}
std::function<void(int)>& Terminar()
{
    static std::function<void(int)> f;
    return f;
}
} // namespace

void MostrarPrincipal()
{
    // Until an action is set, the request does nothing.
    if (Principal())
        Principal()();
}

void EstablecerMostrarPrincipal(std::function<void()> mostrar)
{
    Principal() = std::move(mostrar);
}

void TerminarPrograma(int codigo)
{
    // A function set here replaces the whole ending: the queue, servers and connections below are
    // left to it, and control returns to the caller if it returns.
    if (Terminar()) {
        Terminar()(codigo);
        return;
    }
    EstadoPrograma& e = Estado();
    // The tickets still queued reach the printer (and are noted) before the end.
    DetenerColaImpresion();
    DetenerServidores();
    e.pclsDBAdmin.CerrarBD(e.pcnnCliente);
    e.pclsDBAdmin.CerrarBD(e.pcnnLogistica);
    e.pclsDBAdmin.CerrarBD(e.pcnnLocal);
    // QCoreApplication::exit only asks a running event loop to finish, so this branch returns to
    // the caller; without a loop it would have no effect, hence std::exit, which does not return.
    if (QCoreApplication::instance() && QCoreApplication::instance()->property("teskpos-bucle").toBool())
        QCoreApplication::exit(codigo);
    else
        std::exit(codigo);
}

void EstablecerTerminarPrograma(std::function<void(int)> terminar)
{
    Terminar() = std::move(terminar);
}

QString VersionPrograma()
{
    // Worked out once: every sale's ticket asks for it.
    static const QString version = [] {
        const QVersionNumber v = QVersionNumber::fromString(QStringLiteral(TESKPOS_VERSION));
        return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
    }();
    return version;
}

} // namespace teskpos

#include "core/dialogos.h"

namespace teskpos {
void OpcionNoDisponible(const QString& nombre)
{
    MsgInfo(QStringLiteral("La opción \"") + nombre + QStringLiteral("\" no está disponible en esta versión."));
}
}
