#pragma once
// La première image d'une fenêtre montrée : l'action part au tour qui suit une
// demande de dessin ou une exposition, quand la fenêtre est à l'écran et que
// `posee` dit son contenu posé. Une demande de dessin faite avant que l'écran
// ne l'expose ne peint rien : c'est l'exposition qui peint alors. Cachée avant
// toute image, la fenêtre n'en fera pas : l'action part aussi ; jamais exposée
// (sur un autre bureau, sous un gestionnaire qui ne la place pas), l'action part
// `patienceMs` après la première demande de dessin de son contenu posé.
// `devantLaFile` : ce tour passe devant ce qui attendait déjà dans la file des
// événements (une réponse arrivée pendant la peinture) ; la mesure du
// démarrage prend ainsi l'instant de l'image, pas celui du travail qui la suit.
// En-tête seul, sur Qt seul : la fenêtre nue des bancs s'en sert aussi.

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <functional>

class PremiereImage final : public QObject {
public:
    static constexpr int patienceMs = 1000;

    // `fenetre` est déjà montrée ; l'objet vit jusqu'à l'action, ou avec elle.
    PremiereImage(QWidget* fenetre, std::function<bool()> posee, std::function<void()> action,
                  bool devantLaFile = false)
        : QObject(fenetre),
          fenetre_(fenetre),
          posee_(std::move(posee)),
          action_(std::move(action)),
          priorite_(devantLaFile ? Qt::HighEventPriority : Qt::NormalEventPriority) {
        fenetre->installEventFilter(this);
        if (QWindow* w = fenetre->windowHandle())
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && o == fenetre_ && action_) {
            QTimer::singleShot(0, this, [this] { partir(); });
            return false;
        }
        if ((e->type() == QEvent::UpdateRequest || e->type() == QEvent::Expose) && action_ && !attente_ &&
            (!posee_ || posee_())) {
            // La fenêtre peint pendant cet événement ; au tour suivant, l'image est faite si elle est exposée.
            attente_ = true;
            if (!patience_) {
                patience_ = true;
                QTimer::singleShot(patienceMs, this, [this] { partir(); });
            }
            QCoreApplication::postEvent(this, new QEvent(tourDApres()), priorite_);
        }
        return false;
    }

    bool event(QEvent* e) override {
        if (e->type() != tourDApres())
            return QObject::event(e);
        attente_ = false;
        QWindow* w = fenetre_ ? fenetre_->windowHandle() : nullptr;
        if (w && w->isExposed())
            partir();
        return true;
    }

private:
    static QEvent::Type tourDApres() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    void partir() {
        if (!action_)
            return;
        auto action = std::move(action_);
        action_ = nullptr;
        deleteLater();
        action();
    }

    QPointer<QWidget> fenetre_;
    std::function<bool()> posee_;
    std::function<void()> action_;
    int priorite_;
    bool attente_ = false;
    bool patience_ = false;
};
