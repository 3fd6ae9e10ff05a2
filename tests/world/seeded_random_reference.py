# Independent reference of the seeded generator, written from the rules text;
# the expected sequences in seeded_random_test.cpp come from running this.
MBIG=2147483647; MSEED=161803398
def wrap(x):
    x &= 0xffffffff
    return x-0x100000000 if x>=0x80000000 else x
class R:
    def __init__(s, seed):
        sub = MBIG if seed == -2**31 else abs(seed)
        mj = wrap(MSEED - sub)
        a=[0]*56; a[55]=mj; mk=1
        for i in range(1,55):
            ii=(21*i)%55; a[ii]=mk; mk=wrap(mj-mk)
            if mk<0: mk=wrap(mk+MBIG)
            mj=a[ii]
        for k in range(4):
            for i in range(1,56):
                a[i]=wrap(a[i]-a[1+(i+30)%55])
                if a[i]<0: a[i]=wrap(a[i]+MBIG)
        s.a=a; s.i=0; s.j=21
    def raw(s):
        s.i+=1
        if s.i>=56: s.i=1
        s.j+=1
        if s.j>=56: s.j=1
        r=wrap(s.a[s.i]-s.a[s.j])
        if r==MBIG: r-=1
        if r<0: r=wrap(r+MBIG)
        s.a[s.i]=r; return r
    def sample(s): return s.raw()*(1.0/MBIG)
    def below(s,m): return int(s.sample()*m)
    def between(s,lo,hi):
        rng=hi-lo
        if rng<=2**31-1: return int(s.sample()*rng)+lo
        a=s.raw(); b=s.raw()
        if b%2==0: a=-a
        d=(a+2147483646.0)/4294967293.0
        return int(int(d*rng)+lo)
if __name__ == '__main__':
    for seed in [0, 1, 20261211, -20261211, 2**31-1, -2**31, 1000000000]:
        r=R(seed); print(seed, [r.raw() for _ in range(6)])
    r=R(42); print('below', [r.below(n) for n in [10,100,1,0,15,9,2,3]])
    r=R(42); print('between', [r.between(a,b) for a,b in [(1,3),(5,5),(-10,10),(0,9)]])
    r=R(7); print('big', r.between(-2**31, 2**31-1), r.between(-2**31, 2**31-1), r.raw())
    r=R(7); print('unit', [repr(r.sample()) for _ in range(3)])
