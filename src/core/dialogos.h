#pragma once
// The one door through which the program talks to the user in message boxes,
// Yes/No questions and input boxes. Windows and flows never call QMessageBox
// directly: they call Dialogos(), which is the Qt implementation in the program
// and a recording, scripted implementation in the tests.
#include <QString>
#include <optional>

namespace teskpos {

enum class IconoMensaje { Ninguno, Informacion, Exclamacion, Critico, Pregunta };

// The button of a Yes/No question that Enter presses.
enum class RespuestaDefecto { Si, No };

class IDialogos {
public:
    virtual ~IDialogos() = default;

    // A message box with an OK button. An empty title means the program's name.
    virtual void Mensaje(const QString& texto, IconoMensaje icono = IconoMensaje::Informacion,
                         const QString& titulo = {}) = 0;

    // A Yes/No question; true for Yes. `defecto` is the button Enter presses: every
    // caller says which, so a question that must default to No cannot be confirmed
    // by a stray Enter.
    virtual bool PreguntaSiNo(const QString& texto, const QString& titulo, IconoMensaje icono,
                              RespuestaDefecto defecto) = 0;

    // An input box; std::nullopt when the user cancels.
    virtual std::optional<QString> Entrada(const QString& texto, const QString& titulo = {},
                                           const QString& valorInicial = {}) = 0;
};

// The dialog port in force. Before anything installs one, the Qt implementation.
IDialogos& Dialogos();

// Installs a port (tests install their recorder); nullptr restores the Qt one.
// The caller keeps ownership and must outlive its use.
void EstablecerDialogos(IDialogos* dialogos);

// Shorthands for the common calls. An information message:
inline void MsgInfo(const QString& texto) { Dialogos().Mensaje(texto, IconoMensaje::Informacion); }
// A message without an icon:
inline void Mensaje(const QString& texto) { Dialogos().Mensaje(texto, IconoMensaje::Ninguno); }
// An information message with the title "Mensaje":
inline void MsgInfoMensaje(const QString& texto)
{
    Dialogos().Mensaje(texto, IconoMensaje::Informacion, QStringLiteral("Mensaje"));
}

// The Qt message boxes.
class DialogosQt final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje icono, const QString& titulo) override;
    bool PreguntaSiNo(const QString& texto, const QString& titulo, IconoMensaje icono,
                      RespuestaDefecto defecto) override;
    std::optional<QString> Entrada(const QString& texto, const QString& titulo,
                                   const QString& valorInicial) override;
};

} // namespace teskpos
