#pragma once
// "Imprimir": prints again the ticket of a recorded sale (unticked) or of a live
// parallel operation (ticked: "&O/C, NC , PADE,  PADV").
//
// The window opens on the latest sale document; ticking the box loads the latest
// live parallel operation; "&Buscar", Enter in the series or number box, or
// leaving a number box that holds a number, search by series and number. The
// ticket of the loaded transaction (ticket_reimpresion.h) fills the read-only box;
// "&Imprimir" prints exactly that text once, on printer 1 for a sale and printer 2
// for a parallel operation, and is then disabled until a search finds the
// document again.
//
// The opener gives the site of its customer card (`idLocal`): the points lines of
// a card whose sale stores no site look the card up there.
#include <QDialog>
#include <optional>

#include "core/frmAutorizarOperacion.h"
#include "reprint_void/transaccion.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace teskpos {

class frmReimpresion final : public QDialog {
    Q_OBJECT
public:
    explicit frmReimpresion(const QString& idLocal, QWidget* parent = nullptr);
    frmReimpresion(const frmReimpresion&) = delete;
    frmReimpresion& operator=(const frmReimpresion&) = delete;

    AccesoSupervisor acceso; // nothing reads it
    QString idLocal;

    void MuestraTransaccion();
    void CapturaTipoCambio();
    void BuscarDocumento();
    void Busca_operparalela();
    void Busca_operacion();

    void cmdImprimir_Click();

    // The ticket text the window shows and prints (CR LF line ends).
    const QString& Texto() const { return texto_; }
    const std::optional<TransaccionCargada>& Transaccion() const { return cargada_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CargarTransaccion();
    void chkAlterno_Click();
    void Llenar(const QString& tipo, const QString& serie, qint64 numero, qint64 codigo);
    void Vaciar();
    void MostrarTexto(const QString& texto);

    std::optional<TransaccionCargada> cargada_;
    QString texto_;
    double nTipoCambio_ = 0;
    bool bCargando_ = false;

    QLineEdit* txtSerie_ = nullptr;
    QLineEdit* txtNumero_ = nullptr;
    QPushButton* cmdBuscar_ = nullptr;
    QCheckBox* chkAlterno_ = nullptr;
    QLineEdit* txtTransaccion_ = nullptr;
    QPlainTextEdit* txtTexto_ = nullptr;
    QPushButton* cmdImprimir_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
    QLineEdit* txttipo_ = nullptr;
};

} // namespace teskpos
