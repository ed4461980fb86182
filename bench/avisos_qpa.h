#pragma once
// The benchmarks run their windows on Qt's offscreen platform, which warns at
// every window it sizes ("This plugin does not support propagateSizeHints()"):
// those lines only are left out of a run's output, so that its rows read
// together; every other message, warning or error goes on as Qt writes it.
#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace banco {

inline QtMessageHandler& ManejadorAnterior()
{
    static QtMessageHandler anterior = nullptr;
    return anterior;
}

inline void FiltrarAvisoPlataforma(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (tipo == QtWarningMsg && texto == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    if (QtMessageHandler anterior = ManejadorAnterior())
        anterior(tipo, contexto, texto);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(tipo, contexto, texto)));
}

inline void SilenciarAvisosPlataforma()
{
    ManejadorAnterior() = qInstallMessageHandler(FiltrarAvisoPlataforma);
}

} // namespace banco
