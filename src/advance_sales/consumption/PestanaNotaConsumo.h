#pragma once
// The "Nota de Consumo" tab of the advance-sale window (tab 2) as one widget: its
// controls named as the window names them, and its handlers. The work is done by
// nota_consumo.h (the document, the lines, the checks) and registro_nota.h (the
// recording); the widget shows a NotaConsumo and writes what the cashier types or
// picks back into it.
//
//   "Datos de la Boleta/Factura"  cboTipoDocumento2 ("Tipo Doc:"), cmdBuscarDocumentoNC
//                                 ("..."), lblNroDocumentoNC, lblClienteNC, lblLocalNC,
//                                 lblFecEmisionNC, lblCreditoaNC, txtMontoDocumento,
//                                 txtMontoPorConsumirDocumento
//   "Ingrese su Consumo"          TDGNotaConsumo (the lines, gfax2), CmdAddArt_0
//                                 ("A&dicionar"), CmdDelArt_0 ("E&liminar")
//   the totals                    txtSolesNC, txtDolaresNC
//                                 cmdGrabarNC ("&Grabar"), Command3 ("&Salir")
//
// Keys while the tab shows: F5 adds a line and opens its product lookup. Choosing
// a document type empties the tab. A recorded note empties it too and resets the
// window (ReiniciarPantalla).
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "advance_sales/consumption/nota_consumo.h"
#include "advance_sales/consumption/registro_nota.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace teskpos {

class GrillaVenta;
class VistaLineas;
class frmCajaFacturacionPagos;
enum class EtapaCargaVentaFutura;

// Opens the pending-document picker of the consumption notes for a document kind
// ("01" FADE, "02" BADE) and returns the document chosen (std::nullopt when
// none was).
using SelectorDocumentoNC = std::function<std::optional<DocumentoNC>(const QString& sTipoDoc, QWidget* padre)>;
// Registers the picker (an empty function: "..." says it is not available).
void EstablecerSelectorDocumentoNC(SelectorDocumentoNC selector);

class PestanaNotaConsumo final : public QWidget {
    Q_OBJECT
public:
    explicit PestanaNotaConsumo(frmCajaFacturacionPagos& ventana, QWidget* parent = nullptr);
    ~PestanaNotaConsumo() override;
    PestanaNotaConsumo(const PestanaNotaConsumo&) = delete;
    PestanaNotaConsumo& operator=(const PestanaNotaConsumo&) = delete;

    NotaConsumo& Nota() { return nota_; }
    const NotaConsumo& Nota() const { return nota_; }

    // The window's load: the lines (one empty row) and the type list.
    void Cargar(EtapaCargaVentaFutura etapa);
    void CargarLineas();
    void LlenarCombos();
    // The tab became the showing tab.
    void AlMostrarse();
    // A key of the window while the tab shows; true when used (F5).
    bool Tecla(QKeyEvent* tecla);

    // The picker handed a document over.
    void CargarDocumentoNC(const DocumentoNC& documento);

    // The handlers (the controls call them; tests may too).
    void cboTipoDocumento2_Click();
    void cmdBuscarDocumentoNC_Click();
    void cmdGrabarNC_Click();
    void Command3_Click();
    void CmdAddArt_Click();
    void CmdDelArt_Click();
    void BotonCelda(int columna);

    // What the last "&Grabar" that reached the recording came to.
    const ResultadoNotaConsumo& UltimaNota() const { return ultima_; }

private:
    void Mostrar();

    frmCajaFacturacionPagos& ventana_;
    NotaConsumo nota_;
    ResultadoNotaConsumo ultima_;

    QComboBox* cboTipoDocumento2_ = nullptr;
    QPushButton* cmdBuscarDocumentoNC_ = nullptr;
    QLabel* lblNroDocumentoNC_ = nullptr;
    QLabel* lblClienteNC_ = nullptr;
    QLabel* lblLocalNC_ = nullptr;
    QLabel* lblFecEmisionNC_ = nullptr;
    QLabel* lblCreditoaNC_ = nullptr;
    QLineEdit* txtMontoDocumento_ = nullptr;
    QLineEdit* txtMontoPorConsumirDocumento_ = nullptr;
    QTableView* TDGNotaConsumo_ = nullptr;
    VistaLineas* grilla_ = nullptr;
    std::unique_ptr<GrillaVenta> lineas_;
    QPushButton* CmdAddArt_ = nullptr;
    QPushButton* CmdDelArt_ = nullptr;
    QLineEdit* txtSolesNC_ = nullptr;
    QLineEdit* txtDolaresNC_ = nullptr;
    QPushButton* cmdGrabarNC_ = nullptr;
    QPushButton* Command3_ = nullptr;
};

// The tab of an open window (nullptr while the tab is not registered).
PestanaNotaConsumo* PestanaNotaConsumoDe(frmCajaFacturacionPagos& ventana);

// Makes the advance-sale window show this tab.
void RegistrarNotasConsumo();

} // namespace teskpos
