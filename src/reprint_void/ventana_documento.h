#pragma once
// What the reprint window and the two void windows share: their controls
// (formulario_documento.h) and their way of finding and loading a document.
//
//   opening                    the latest sale, loaded silently (Iniciar)
//   ticking the check box      the boxes emptied, the latest parallel operation
//   unticking it               the latest sale
//   "&Buscar", Enter in the    the search by series and number: none says
//   series or number box,      kMensajeSinCoincidencias, empties the preview and
//   leaving a number box that  disables the window's command; one is loaded; the
//   holds a number             window then says what its command does (TrasBusqueda)
//   Enter in, or leaving, the  the load of the code it holds
//   transaction box
//
// A document found fills the kind, series, number and transaction boxes and is
// loaded: the transaction box is read by the number reader, the window loads the
// code (Cargar: its refusals are its own), then reads the rate of the
// transaction's day and shows its preview. An error raised by a load is shown and
// the window stays as it was.
//
// Each window says where its documents come from, how it loads one, what its
// command does after a search, and how it shows a loaded transaction.
#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "reprint_void/busqueda_documento.h"
#include "reprint_void/formulario_documento.h"

namespace teskpos {

// A document a search found, as the boxes show it.
struct DocumentoHallado {
    QString sTipo;   // txttipo
    QString sSerie;  // txtSerie
    QString sNumero; // txtNumero
    QString sCodigo; // txtTransaccion: the code the load reads
};
using DocumentosHallados = std::optional<std::vector<DocumentoHallado>>; // std::nullopt: the search failed

// A document of the local searches as the boxes show it ("0" before the code).
DocumentoHallado Hallado(const DocumentoEncontrado& d);
DocumentosHallados Hallados(const DocumentosEncontrados& encontrados);

class VentanaDocumento : public QDialog {
    Q_OBJECT
public:
    VentanaDocumento(const VentanaDocumento&) = delete;
    VentanaDocumento& operator=(const VentanaDocumento&) = delete;

    void BuscarDocumento();
    void Busca_operparalela();
    void Busca_operacion();
    // The rate of the loaded transaction's day (kept when the day has none).
    void CapturaTipoCambio();
    // Shows the loaded transaction.
    virtual void MuestraTransaccion() = 0;

    // The preview as the window shows it.
    QString TextoVista() const;

protected:
    VentanaDocumento(QWidget* parent, const QString& nombre, const QString& titulo, const QString& textoAlterno,
                     const QString& nombreAccion, const QString& textoAccion, const QFont& fuenteTexto);
    // The window's load: the latest sale, without announcing one that is missing
    // or closed. The constructor of each window ends with it.
    void Iniciar();

    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // Where the documents come from.
    virtual DocumentosHallados UltimaVenta() = 0;
    virtual DocumentosHallados UltimaParalela() = 0;
    virtual DocumentosHallados Buscar(const FiltroDocumento& filtro) = 0;
    // Loads the code in the mode in hand; true when it stays loaded (a refusal has
    // been shown, unless Cargando()).
    virtual bool Cargar(qint64 codigo) = 0;
    // Nothing loaded any more.
    virtual void Olvidar() = 0;
    // The day of the loaded transaction; std::nullopt when none is loaded.
    virtual std::optional<QString> FechaCargada() const = 0;
    // A search by series and number found documents: one, loaded (`bUnico`), or several.
    virtual void TrasBusqueda(bool bUnico) = 0;

    bool Paralela() const;
    bool Cargando() const { return bCargando_; }
    // No document: no preview, no code, nothing loaded.
    void Vaciar();
    // Shows a text in the preview box (CR LF shown as line ends).
    void MostrarVista(const QString& texto);

    FormularioDocumento f_;
    double nTipoCambio_ = 0;

private:
    void Llenar(const DocumentoHallado& d);
    void CargarTransaccion();
    void chkAlterno_Click();
    void LlenarPrimero(const DocumentosHallados& r);

    bool bCargando_ = false;
};

} // namespace teskpos
