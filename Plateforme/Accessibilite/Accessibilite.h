#pragma once
// L'accessibilité des autres applications, vue comme le lecteur la lit : des
// éléments, et pour chacun plusieurs attributs copiés d'un seul appel, une
// erreur tenant la place d'une valeur illisible. Les noms d'attributs et de
// rôles sont ceux des règles (« AXRole », « AXButton »…). L'implémentation
// Linux parle AT-SPI2 sur le bus d'accessibilité ; la doublure est un arbre
// écrit par le test.

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>

namespace Plateforme {

namespace CodesAX {
inline constexpr int succes = 0;
inline constexpr int echec = -25200;
inline constexpr int elementInvalide = -25202;
inline constexpr int impossible = -25204;  // délai dépassé
inline constexpr int desactive = -25211;   // bus injoignable ou accès refusé
}  // namespace CodesAX

struct ElementAX {
    QString bus;
    QString chemin;
    bool operator==(const ElementAX&) const = default;
};

struct ValeurAX {
    enum class Genre { nul, texte, adresse, liste, element, erreur, booleen, nombre };
    Genre genre = Genre::nul;
    QString texte;  // texte ou adresse
    QList<ValeurAX> liste;
    ElementAX element;
    int erreur = 0;
    bool booleen = false;
    double nombre = 0;

    static ValeurAX deTexte(QString t) { return {Genre::texte, std::move(t)}; }
    static ValeurAX dAdresse(QString t) { return {Genre::adresse, std::move(t)}; }
    static ValeurAX dErreur(int code) { return {Genre::erreur, {}, {}, {}, code}; }
    static ValeurAX dElement(ElementAX e) { return {Genre::element, {}, {}, std::move(e)}; }
    static ValeurAX deBooleen(bool b) { return {Genre::booleen, {}, {}, {}, 0, b}; }
    static ValeurAX deNombre(double n) { return {Genre::nombre, {}, {}, {}, 0, false, n}; }
    static ValeurAX deListe(QList<ValeurAX> l) { return {Genre::liste, {}, std::move(l)}; }
    bool operator==(const ValeurAX&) const = default;
};

struct ReponseAX {
    int erreur = CodesAX::succes;
    QList<ValeurAX> valeurs;  // dans l'ordre des noms demandés
};

class Accessibilite {
public:
    virtual ~Accessibilite() = default;
    // Le bus d'accessibilité répond.
    virtual bool fiable() = 0;
    // L'élément de l'application d'un processus, ou rien.
    virtual std::optional<ElementAX> application(std::int32_t pid) = 0;
    virtual ReponseAX attributs(const ElementAX& element, const QStringList& noms) = 0;
    // Annonce les lectures qui suivront (les mêmes noms pour chaque élément),
    // pour que leurs questions partent ensemble. Rien ne change au résultat.
    virtual void precharger(const QList<ElementAX>& /*elements*/, const QStringList& /*noms*/) {}
    // L'interrupteur d'accessibilité du bureau (org.a11y.Status IsEnabled).
    virtual std::optional<bool> interfaceActive() = 0;
    virtual bool activerInterface(bool active) = 0;
};

class AccessibiliteEnMemoire final : public Accessibilite {
public:
    bool fiable() override { return fiable_; }
    std::optional<ElementAX> application(std::int32_t pid) override;
    ReponseAX attributs(const ElementAX& element, const QStringList& noms) override;
    std::optional<bool> interfaceActive() override { return active_; }
    bool activerInterface(bool active) override;

    void definirFiable(bool f) { fiable_ = f; }
    void definirApplication(std::int32_t pid, const ElementAX& e) { applications_[pid] = e; }
    // Un attribut d'un élément ; un attribut non défini se lit comme une erreur -25200.
    void definir(const ElementAX& e, const QString& nom, const ValeurAX& v) { elements_[cle(e)][nom] = v; }
    // L'appel sur cet élément échoue avec ce code ; 0 le rend à nouveau lisible.
    void faireEchouer(const ElementAX& e, int code) {
        if (code)
            echecs_[cle(e)] = code;
        else
            echecs_.remove(cle(e));
    }
    void definirInterface(std::optional<bool> active) { active_ = active; }
    int appels() const { return appels_; }

private:
    static QString cle(const ElementAX& e) { return e.bus + u'|' + e.chemin; }
    bool fiable_ = true;
    std::optional<bool> active_ = false;
    QMap<std::int32_t, ElementAX> applications_;
    QMap<QString, QMap<QString, ValeurAX>> elements_;
    QMap<QString, int> echecs_;
    int appels_ = 0;
};

}  // namespace Plateforme
