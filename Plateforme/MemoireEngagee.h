#pragma once
// Les pages d'une zone déjà réservée, engagées d'avance : le noyau les fournit
// en une fois, prêtes à écrire, au lieu d'une faute par page au premier usage.
// Leur contenu ne change pas.

#include <cstddef>

namespace Plateforme::MemoireEngagee {

// Vrai quand toutes les pages de [debut, debut + taille) sont là ; faux sans
// zone, sur une zone qui n'est pas (ou plus) à nous, ou sous un noyau qui ne
// sait pas le faire.
bool engager(const void* debut, std::size_t taille);

// La même chose sur un fil à part, qui s'en va seul ; si la zone disparaît
// entre-temps, l'appel échoue sans effet.
void engagerACote(const void* debut, std::size_t taille);

}  // namespace Plateforme::MemoireEngagee
