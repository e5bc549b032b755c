#pragma once
// Les réglages d'apparence du bureau : le choix clair ou sombre, les
// animations (réduire les mouvements) et le facteur de taille du texte, avec
// leurs changements.

#include <QtCore/QObject>
#include <QtDBus/QDBusMessage>

#include <memory>

namespace Plateforme {

class SchemaDuBureau : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SchemaDuBureau() override = default;
    virtual bool sombre() const = 0;
    // Faux quand le bureau demande de réduire les animations.
    virtual bool animations() const { return true; }
    // Le facteur de taille du texte (1 : taille normale).
    virtual double echelleTexte() const { return 1; }

signals:
    void change(bool sombre);
    void animationsChangees(bool animations);
    void echelleTexteChangee(double echelle);
};

// Les réglages du portail du bureau, lus sur le bus de session et suivis par
// son signal SettingChanged : "color-scheme" de "org.freedesktop.appearance",
// "enable-animations" et "text-scaling-factor" de "org.gnome.desktop.interface".
// Sans portail : clair, animations, taille normale.
class SchemaDuPortail final : public SchemaDuBureau {
    Q_OBJECT
public:
    explicit SchemaDuPortail(QObject* parent = nullptr);
    bool sombre() const override { return sombre_; }
    bool animations() const override { return animations_; }
    double echelleTexte() const override { return echelle_; }

    // 1 : préférence sombre ; 0 (aucune) et 2 (claire) : clair.
    static bool estSombre(uint valeur) { return valeur == 1; }
    // Un facteur hors de 0,5…3 (ou illisible) compte pour 1.
    static double echelleLisible(double facteur);

private slots:
    void surChangement(const QDBusMessage& message);

private:
    void lire();
    // Applique une valeur lue ou reçue ; vrai si elle concernait l'un des réglages.
    void appliquer(const QString& espace, const QString& cle, const QVariant& valeur, bool signaler);
    bool sombre_ = false;
    bool animations_ = true;
    double echelle_ = 1;
};

// La doublure des tests.
class SchemaEnMemoire final : public SchemaDuBureau {
    Q_OBJECT
public:
    using SchemaDuBureau::SchemaDuBureau;
    bool sombre() const override { return sombre_; }
    bool animations() const override { return animations_; }
    double echelleTexte() const override { return echelle_; }
    void definir(bool sombre) {
        if (sombre_ == sombre)
            return;
        sombre_ = sombre;
        emit change(sombre);
    }
    void definirAnimations(bool a) {
        if (animations_ == a)
            return;
        animations_ = a;
        emit animationsChangees(a);
    }
    void definirEchelleTexte(double e) {
        if (echelle_ == e)
            return;
        echelle_ = e;
        emit echelleTexteChangee(e);
    }

private:
    bool sombre_ = false;
    bool animations_ = true;
    double echelle_ = 1;
};

}  // namespace Plateforme
