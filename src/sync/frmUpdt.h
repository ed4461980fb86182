#pragma once
// "Sincronización": the window in which a synchronisation run shows what it is
// doing - one line per phase, item and error, a progress bar, a status text and
// a close button. It holds no logic beyond its load initialisation and three
// operations, and touches no database.
//
// The window exists once (Instancia()). Any operation on a window that is not
// loaded loads it first, hidden. The run shows it modeless and unloads it at its
// end (Descargar); the re-sending of a day writes one line into it without
// showing it, and that line stays at the top of the next run's list.
//
// A line whose first character is a capital "N" counts as an error, every other
// line (an empty one too) as a synchronised record.
#include <QDialog>
#include <QStringList>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;

namespace teskpos {

// The two totals of a list: records (lines not starting with "N") and errors.
struct TotalesLog {
    int registros = 0;
    int errores = 0;
};
TotalesLog ContarLineas(const QStringList& lineas);
// "Se Sincronizaron n registros.", CR LF, "Hubieron m errores."
QString TextoTotales(const TotalesLog& totales);

class frmUpdt final : public QDialog {
    Q_OBJECT
public:
    frmUpdt(const frmUpdt&) = delete;
    frmUpdt& operator=(const frmUpdt&) = delete;

    // The one window, loaded (hidden, with its load initialisation) when it is not.
    static frmUpdt& Instancia();
    // True while the window is loaded.
    static bool Cargada();
    // Unloads the window: its list, bar and captions are gone.
    static void Descargar();

    // Appends a line at the end of the list.
    void InsertaLinea(const QString& strLinea);
    // Appends lines at the end of the list, in their order, in one go.
    void InsertaLineas(const QStringList& lineas);
    // Adds intValor to the bar while it is below 100; at 100 or more nothing. A
    // value past 100 is held at 100 (the bar's maximum).
    void AumentaBarra(int intValor);
    // The totals of the list into lblEtiqueta, the close button enabled, the
    // window repainted.
    void Refrescar();
    // Repaints the window now (without taking the user's input).
    void Refresh();

    void EstablecerTitulo(const QString& texto);
    void EstablecerEtiqueta(const QString& texto);
    void EstablecerBarra(int valor);

    // The list's lines, in their order.
    QStringList Lineas() const;
    int Barra() const;
    QString Titulo() const;
    QString Etiqueta() const;

protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

private:
    explicit frmUpdt(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* Label1_ = nullptr;
    QLabel* lblEtiqueta_ = nullptr;
    QProgressBar* prgBar_ = nullptr;
    QListView* lstLog_ = nullptr;
    class ModeloLineasSincro* lineas_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

} // namespace teskpos
