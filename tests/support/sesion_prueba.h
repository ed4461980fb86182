#pragma once
// Another session of the test back office, on a thread of its own (a connection
// belongs to the thread that opened it): another desk in the middle of its
// recording, or a supervisor's tool holding a lock.
//
// It runs `antes` in order ("BEGIN" opens a transaction that stays open), says it
// is ready, then waits until the test lets it go (its end), until `hasta` holds (a
// query of one boolean value, asked every few milliseconds) or until its patience
// ends; then it runs `despues` ("ROLLBACK", "COMMIT", an unlock) and closes.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/limite_servidor.h"
#include "support/servidor_prueba.h"

namespace prueba {

class SesionPg {
public:
    SesionPg(const QString& base, QStringList antes, QStringList despues, QString hasta = {},
             qint64 pacienciaMs = 4 * teskpos::kEsperaSentenciaMs)
        : hilo_([this, base, antes = std::move(antes), despues = std::move(despues), hasta = std::move(hasta),
                 pacienciaMs] {
            QSqlDatabase bd = ConectarPg(base);
            {
                QSqlQuery q(bd);
                bool ok = bd.isOpen();
                for (const QString& s : antes)
                    ok = ok && q.exec(s);
                {
                    std::lock_guard<std::mutex> l(m_);
                    lista_ = true;
                    ok_ = ok;
                }
                cv_.notify_all();
                QElapsedTimer reloj;
                reloj.start();
                std::unique_lock<std::mutex> l(m_);
                while (!fin_ && reloj.elapsed() < pacienciaMs) {
                    if (!hasta.isEmpty()) {
                        l.unlock();
                        QSqlQuery c(bd);
                        const bool cumplida = c.exec(hasta) && c.next() && c.value(0).toBool();
                        l.lock();
                        if (cumplida)
                            break;
                    }
                    cv_.wait_for(l, std::chrono::milliseconds(hasta.isEmpty() ? pacienciaMs : 20), [this] { return fin_; });
                }
                l.unlock();
                for (const QString& s : despues)
                    q.exec(s);
            }
            bd.close();
        })
    {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [this] { return lista_; });
    }
    ~SesionPg()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
        }
        cv_.notify_all();
        hilo_.join();
    }
    SesionPg(const SesionPg&) = delete;
    SesionPg& operator=(const SesionPg&) = delete;

    // Its statements before the wait all ran.
    bool Lista() const { return ok_; }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool lista_ = false;
    bool ok_ = false;
    bool fin_ = false;
    std::thread hilo_;
};

} // namespace prueba
