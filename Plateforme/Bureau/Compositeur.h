#pragma once
// Le compositeur du bureau : mêle-t-il les fenêtres transparentes à ce
// qu'elles couvrent ? Sans lui (X11 nu), ce qu'une fenêtre laisse
// transparent se peint en noir ; ses fenêtres se dessinent alors opaques.
// La réponse suit l'arrivée et le départ du compositeur.

#include <QtCore/QMargins>
#include <QtCore/QObject>

class QWindow;

namespace Plateforme {

// Le changement de la réponse du compositeur courant, qu'il vienne de lui ou
// de son remplacement (une doublure installée).
class AvisDuCompositeur final : public QObject {
    Q_OBJECT
signals:
    void change(bool present);
};

class Compositeur : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Compositeur() override = default;
    virtual bool present() const = 0;

    // Celui qui est installé, sinon celui du bureau (créé au premier appel).
    static Compositeur& courant();
    static void installer(Compositeur* compositeur);
    static AvisDuCompositeur& avis();

signals:
    void presenceChange(bool present);
};

// Sous X11, le propriétaire de la sélection _NET_WM_CM_Sn de l'écran, relu à
// chaque changement de propriétaire que rapporte XFixes ; ailleurs (Wayland,
// hors écran), toujours présent.
class CompositeurDuBureau final : public Compositeur {
    Q_OBJECT
public:
    explicit CompositeurDuBureau(QObject* parent = nullptr);
    ~CompositeurDuBureau() override;
    bool present() const override { return present_; }
    // Relit le propriétaire de la sélection (et signale un changement).
    void relire();

private:
    class Filtre;
    bool lire() const;
    bool present_ = true;
    Filtre* filtre_ = nullptr;
};

// La doublure des tests.
class CompositeurEnMemoire final : public Compositeur {
    Q_OBJECT
public:
    explicit CompositeurEnMemoire(bool present = true, QObject* parent = nullptr)
        : Compositeur(parent), present_(present) {}
    bool present() const override { return present_; }
    void definir(bool present) {
        if (present_ == present)
            return;
        present_ = present;
        emit presenceChange(present);
    }

private:
    bool present_;
};

// Dit au gestionnaire de fenêtres et au compositeur quelle part de la fenêtre
// est l'ombre qu'elle dessine elle-même (_GTK_FRAME_EXTENTS sous X11) : ils
// n'en tracent pas une seconde autour de toute la fenêtre, comme d'une boîte.
// Des marges nulles retirent la marque ; ailleurs qu'X11, rien.
void marquerOmbrePropre(QWindow* fenetre, const QMargins& marges);

}  // namespace Plateforme
