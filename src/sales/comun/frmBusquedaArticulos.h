#pragma once
// "Listado de Artículos": the modal dialog with which the sale windows, the
// customer window and the hot-key window pick a product, a loyalty card with its
// customer, a live advance payment or a live document for a liquidation, from a
// list shown 17 rows a page (the queries: sales/comun/busqueda.h).
//
// The dialog writes nothing into its caller: the chosen row comes back as a
// ResultadoBusqueda that the caller reads after exec(). Calling order:
//
//   frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, OpcionBusqueda::Cliente, this);
//   dlg.Inicio();
//   dlg.EstablecerTextoBuscar(txtTarjeta->text());   // customer searches of the sale windows
//   dlg.cmdBuscar_Click();
//   if (dlg.exec() == QDialog::Accepted) use(dlg.Resultado());
//
// or, the same in one call:  ResultadoBusqueda r = AbrirBusqueda({...}, this);
//
// What each caller takes from the result (the names are the caller's own):
//
//   caller (frmPadre)            kind            takes
//   frmCajaRegistradora          Cliente         txtTarjeta = tarjeta->nTarjNumb, txtCliente = tarjeta->sNombre,
//                                                txtLocal = tarjeta->IdLocal, dcbLocal bound value = tarjeta->IdLocal
//   frmCajaRegistradoraFull      Producto        lcProdCode, lsCodCatalogo, lsProdDescCrta, lnProdPrecUnit, lsCanje,
//                                                lsPtos, lsServ = producto-> members of the same names
//   frmCajaRegistradoraFull      Cliente         txtTarjeta, txtNombres (= tarjeta->sNombre), txtLocal, dcbLocal
//   frmCajaRegistradoraFull      PagoAdelantado  txtTX = txtPADE = documento->cOperCode, txtGlosa1 = sClienteGlosa,
//                                                txtimportepago = sMontoVal, Label26 = sEtiquetaMoneda;
//                                                opened with EstablecerTipoVentaPadre(iTipoVenta): 6 or 7 bar the choice
//   frmCajaRegistradoraFull      Liquidacion0/1  txtTXL(Index) = documento->lcOperCode, then CmdAdd_Click(Index):
//                                                do both in EstablecerAlElegir's function, which runs while the
//                                                dialog is still open, as the full screen expects
//   frmCajaFacturacionPagos      Producto        as the full screen
//   frmCajaFacturacionPagos      Cliente         txtTarjeta, txtNombres, txtLocal, dcbLocal as the full screen
//   frmConfiguraBotonProducto    Producto        txtCodigoProducto = producto->cProdCode (not padded),
//                                                txtNombreProducto = producto->sProdDesc
//   frmCliente                   Cliente         nothing (the dialog just closes); the row is there if wanted
//
// A cancelled dialog ("C&ancelar", Escape, the close box) returns Rejected and a
// result with bElegido false. Callers whose card checks must do nothing while the
// lookup is open ask frmBusquedaArticulos::Visible().
//
// In the card kind the dialog also offers "&Nuevo Cliente" when the customer
// window has registered itself (EstablecerNuevoCliente) and the caller is not the
// customer window: the cashier registers the customer there, and the card it was
// given is then searched, so that it can be chosen at once.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "sales/comun/busqueda.h"


class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace teskpos {

class ErroresBDEnPalabrasDelPrograma;

// The names the callers give (frmPadre).
inline const QString kPadreCajaRegistradora = QStringLiteral("frmCajaRegistradora");
inline const QString kPadreCajaRegistradoraFull = QStringLiteral("frmCajaRegistradoraFull");
inline const QString kPadreCajaFacturacionPagos = QStringLiteral("frmCajaFacturacionPagos");
inline const QString kPadreConfiguraBotonProducto = QStringLiteral("frmConfiguraBotonProducto");
inline const QString kPadreCliente = QStringLiteral("frmCliente");

// The message of a listing that could not be read.
inline const QString kMensajeSinDatos = QStringLiteral("No se pudo recuperar los datos");

class frmBusquedaArticulos final : public QDialog {
    Q_OBJECT
public:
    // frmPadre: the caller's name (compared exactly); pOpcion: what is listed.
    frmBusquedaArticulos(const QString& frmPadre, OpcionBusqueda pOpcion, QWidget* parent = nullptr);
    ~frmBusquedaArticulos() override;
    frmBusquedaArticulos(const frmBusquedaArticulos&) = delete;
    frmBusquedaArticulos& operator=(const frmBusquedaArticulos&) = delete;

    const QString& frmPadre() const { return frmPadre_; }
    OpcionBusqueda pOpcion() const { return pOpcion_; }

    // The full screen's sale kind (its iTipoVenta), read by Inicio: with frmPadre
    // "frmCajaRegistradoraFull" and PagoAdelantado, 6 (PADE) or 7 (PADV) bar the
    // choice for this opening (the list can be searched and paged, "&Seleccionar"
    // is disabled, a double click or Enter on a row does nothing).
    void EstablecerTipoVentaPadre(int iTipoVenta) { iTipoVentaPadre_ = iTipoVenta; }

    // A function run at the choice with the result, before the dialog closes.
    void EstablecerAlElegir(std::function<void(const ResultadoBusqueda&)> alElegir)
    {
        alElegir_ = std::move(alElegir);
    }

    // Prepares the dialog: for Cliente connects the customer database (unless the
    // link is marked down), page 1, match mode 0, the kind's columns, and for
    // every kind but Cliente the first page of the listing.
    void Inicio();
    // The caller's preset of the search box (runs the box's change handling).
    void EstablecerTextoBuscar(const QString& texto);
    // "&Buscar": page 1, match mode 0, list, paging state.
    void cmdBuscar_Click();

    // What was chosen; bElegido false while nothing was.
    const ResultadoBusqueda& Resultado() const { return resultado_; }

    // State of the listing.
    int PaginaActual() const { return pagina_; }
    int NumeroPaginas() const { return nPaginas_; }
    ModoCoincidencia Modo() const { return modo_; }
    bool SeleccionBloqueada() const { return bSeleccionBloqueada_; }

    // True while a lookup dialog is shown.
    static bool Visible();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;

private slots:
    void txtBuscar_Change();
    void cmdPaginado_Click(int Index);
    void cmdSeleccionar_Click();
    void cmdSalir_Click();
    void lvwListado_DblClick();
    void lvwListado_ColumnClick(int columna);
    void cmdNuevoCliente_Click();

private:
    void ConfigurarColumnas();
    void LlenarListado();
    void ManejarPaginado();
    void Elegir();

    QString frmPadre_;
    OpcionBusqueda pOpcion_;
    // The customer lookup tells a failed statement in the program's words.
    std::unique_ptr<ErroresBDEnPalabrasDelPrograma> erroresBD_;
    int iTipoVentaPadre_ = 0;
    std::function<void(const ResultadoBusqueda&)> alElegir_;

    int pagina_ = 1;
    int nPaginas_ = 0;
    ModoCoincidencia modo_ = ModoCoincidencia::Contiene;
    bool bSeleccionBloqueada_ = false;
    bool bMostrado_ = false;
    ResultadoBusqueda resultado_;

    QLineEdit* txtBuscar_ = nullptr;
    QPushButton* cmdBuscar_ = nullptr;
    QTreeWidget* lvwListado_ = nullptr;
    QPushButton* cmdPaginado_[4] = {};
    QLineEdit* txtNroPagina_ = nullptr;
    QPushButton* cmdSeleccionar_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
    QPushButton* cmdNuevoCliente_ = nullptr;
};

// How the card kind opens the customer window for a new customer: the function
// shows it and returns the new card's number, or std::nullopt when nothing was
// registered. The customer window registers it; an empty function hides the
// button.
void EstablecerNuevoCliente(std::function<std::optional<QString>(QWidget* padre)> abrir);

// Everything a caller sets for one opening.
struct AperturaBusqueda {
    QString frmPadre;
    OpcionBusqueda pOpcion = OpcionBusqueda::Producto;
    // Set: the search box gets this text and the search runs before the dialog
    // shows (the customer searches of the sale windows pass their card box).
    std::optional<QString> txtBuscar;
    int iTipoVentaPadre = 0;
    std::function<void(const ResultadoBusqueda&)> alElegir;
};

// Opens the dialog modal in the callers' order (Inicio, preset and search, show)
// and returns what was chosen (bElegido false when nothing was).
ResultadoBusqueda AbrirBusqueda(const AperturaBusqueda& apertura, QWidget* parent = nullptr);

} // namespace teskpos
