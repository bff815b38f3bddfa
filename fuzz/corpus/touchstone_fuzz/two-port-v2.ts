[Version] 2.0
# GHz Z RI R 50
[Number of Ports] 2
[Two-Port Data Order] 12_21
[Number of Frequencies] 2
[Number of Noise Frequencies] 1
[Matrix Format] Full
[Begin Information]
[End Information]
[Network Data]
1 50 1 2 3 4 5 60 7
2 51 1 2 3
 4 5 61 7
[Noise Data]
1 0.7 0.3 45 0.2
[End]
